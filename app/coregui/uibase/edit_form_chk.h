#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit form with a check box below the field; the window keeps its height.

#include "coregui/uibase/edit_form.h"

class QCheckBox;

class TEditFormChk : public TEditForm {
  Q_OBJECT

 public:
  static constexpr int kFormHeight = 128;

  explicit TEditFormChk(QWidget* parent = nullptr);
  QCheckBox* CheckBox;
};
