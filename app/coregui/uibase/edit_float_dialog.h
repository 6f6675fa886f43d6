#pragma once
// The modal number entry: a caption, limits and the current value; true when the user confirmed
// a number within the limits, which is then in value. Shown through an installable presenter, so
// tests and console runs answer without a window.

#include <QString>

#include <functional>

using TEditFloatPresenter = std::function<bool(const QString& caption, double min, double max, double& value)>;

// Installs a presenter (none restores the edit form) and returns the one it replaces.
TEditFloatPresenter SetEditFloatPresenter(TEditFloatPresenter presenter);
bool EditFloatDialog(const QString& caption, double min, double max, double& value);
