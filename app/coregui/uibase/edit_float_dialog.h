#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal number entry: a caption, limits and the current value; true when the user confirmed
// a number within the limits, which is then in value. The form goes through the dialog presenter.

#include <QString>

#include <cstdint>

class QWidget;

// Equal min and max mean no range. A negative decimalCount leaves the decimals free; otherwise
// the initial text has that many and the lower bound is rounded to them.
bool EditFloatDialogText(const QString& caption, double min, double max, double& value, QString& text,
                         QWidget* owner = nullptr, int32_t decimalCount = -1);
bool EditFloatDialog(const QString& caption, double min, double max, double& value, QWidget* owner = nullptr,
                     int32_t decimalCount = -1);
