/*
 * Opens a colour dialog at the given colour and writes the choice back only on acceptance, so
 * cancelling leaves Color unchanged.
 */
#include "coregui/uibase/color_dialog.h"

#include "coregui/uibase/dialog_presenter.h"

#include <QColorDialog>

bool EditColorDialog(TColor& Color, QWidget* owner) {
  QColorDialog dialog(ToQColor(Color), owner);
  if (!DialogPresenter().ExecuteDialog(dialog)) return false;
  // Falls back to the colour shown when the dialog reports no selected one.
  const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
  Color = FromQColor(chosen);
  return true;
}
