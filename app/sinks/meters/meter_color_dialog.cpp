/*
 * Runs Qt's own colour dialog through the dialog presenter; chosen is written only on acceptance
 * and keeps its value after a cancel.
 */
#include "sinks/meters/meter_color_dialog.h"

#include <QColorDialog>

#include "coregui/uibase/dialog_presenter.h"

bool AskMeterColor(QWidget* parent, TColor initial, TColor& chosen) {
  QColorDialog dialog(parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (initial >= 0) dialog.setCurrentColor(ToQColor(initial));
  if (!DialogPresenter().ExecuteDialog(dialog)) return false;
  chosen = FromQColor(dialog.currentColor());
  return true;
}
