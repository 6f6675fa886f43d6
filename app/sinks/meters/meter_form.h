#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The meter's own window. Closing it does not close it: the meter decides (it goes away with its
// sources and frees the window). The window is also the target of the meter's "FormToFront"
// item, and it tells the meter when someone else destroys it, while its controls still exist.

#include "coregui/uibase/own_form.h"
#include "objectmodel/items/published_class.h"

#include <functional>

class TMeterForm : public TOwnForm, public TPublishedObject {
  Q_OBJECT

 public:
  explicit TMeterForm(QWidget* AOwner = nullptr) : TOwnForm(AOwner) {}
  ~TMeterForm() override;

  const TPublishedClass* PublishedClass() const override;
  void FormToFront();

  // Runs instead of closing; the close is refused.
  std::function<void()> OnCloseQuery;
  // Runs first in the destructor; the owner clears it before it frees the window itself.
  std::function<void()> OnDestroying;
  // Runs when the window moved to a screen of another pixel density, with the new density.
  std::function<void(int32_t ppi)> OnPixelsPerInchChanged;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int32_t FScreenPixelsPerInch = 0;
};
