#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid sink's own window: it holds the grid frame, and closing it removes the sink.

#include "coregui/uibase/own_form.h"
#include "objectmodel/items/published_class.h"

#include <functional>

class TDataGridForm : public TOwnForm, public TPublishedObject {
 public:
  explicit TDataGridForm(QWidget* owner = nullptr);
  ~TDataGridForm() override;
  const TPublishedClass* PublishedClass() const override;
  void FormToFront();

  // The user closed the window; it stays until its owner frees it.
  std::function<void()> OnCloseRequest;
  // The window goes for another reason.
  std::function<void()> OnDestroying;

 protected:
  void closeEvent(QCloseEvent* event) override;
};
