#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The given texts in place of the program's text table while the object lives.

#include "core/resources/kx_strings.h"

#include <initializer_list>
#include <memory>
#include <utility>

class TScopedUITexts {
 public:
  explicit TScopedUITexts(std::initializer_list<std::pair<uint32_t, QString>> texts)
      : FSaved(std::exchange(UIStrings, std::make_unique<TKXIDWideStrings>())) {
    for (const auto& [id, text] : texts) UIStrings->AddItem(id, text);
  }
  ~TScopedUITexts() { UIStrings = std::move(FSaved); }
  TScopedUITexts(const TScopedUITexts&) = delete;
  TScopedUITexts& operator=(const TScopedUITexts&) = delete;

 private:
  std::unique_ptr<TKXIDWideStrings> FSaved;
};
