#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The element of text arrays: one counted reference to an immutable UTF-16 text, one pointer
// wide; the empty text is the null reference. Text arrays report element type vtUndefined (text
// has no element type code) and are recognised by their element type descriptor, "string".

#include "arrays/host_types.h"

#include <QString>

class TKxText {
 public:
  TKxText() = default;
  TKxText(const QString& text);  // NOLINT: texts convert implicitly, as string variables do
  TKxText(const TKxText& other) noexcept : data_(other.data_) { AddRef(); }
  TKxText(TKxText&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  TKxText& operator=(TKxText other) noexcept {
    std::swap(data_, other.data_);
    return *this;
  }
  ~TKxText() { Release(); }

  QString ToString() const;
  bool IsEmpty() const { return data_ == nullptr; }
  friend bool operator==(const TKxText& a, const TKxText& b) { return a.ToString() == b.ToString(); }

  // A raw byte copy of a slot holds a reference it never took: take it for the copy.
  static void AddRefSlot(const void* slot);

 private:
  struct Data;
  void AddRef() const;
  void Release();

  Data* data_ = nullptr;
};
static_assert(sizeof(TKxText) == 8, "a text element is one reference wide");

template <>
const TKxElementTypeInfo* TypeInfoOf<TKxText>();
