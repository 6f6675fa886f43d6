#pragma once
// The modal number entry: a caption, limits and the current value; true when the user confirmed
// a number within the limits, which is then in value. The form goes through the dialog
// presenter; a caller-level presenter installed here answers instead of any form.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

using TEditFloatPresenter = std::function<bool(const QString& caption, double min, double max, double& value)>;

// Installs a presenter (none restores the edit form) and returns the one it replaces.
TEditFloatPresenter SetEditFloatPresenter(TEditFloatPresenter presenter);
// Equal min and max mean no range. A negative decimalCount leaves the decimals free; otherwise
// the initial text has that many and the lower bound is rounded to them.
bool EditFloatDialogText(const QString& caption, double min, double max, double& value, QString& text,
                         QWidget* owner = nullptr, int32_t decimalCount = -1);
bool EditFloatDialog(const QString& caption, double min, double max, double& value, QWidget* owner = nullptr,
                     int32_t decimalCount = -1);
