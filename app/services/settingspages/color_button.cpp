/*
 * Shows a colour in a swatch and lets the user replace it through the dialog. ChooseColor goes
 * through the silent SetColor and then calls OnColorChange, so an owner can set a colour without
 * hearing its own change back.
 */
#include "services/settingspages/color_button.h"

#include "coregui/uibase/color_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

TColorButton::TColorButton(const QString& furtherColorsCaption, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSwatch = new QFrame(this);
  FSwatch->setObjectName(QStringLiteral("Swatch"));
  FSwatch->setFrameShape(QFrame::Box);
  FSwatch->setFixedSize(40, 21);
  // Without this the frame wouldn't paint its palette's Window colour, which is how SetColor shows
  // the colour.
  FSwatch->setAutoFillBackground(true);
  btFurther = new QPushButton(furtherColorsCaption, this);
  btFurther->setObjectName(QStringLiteral("btFurtherColors"));
  layout->addWidget(FSwatch);
  layout->addWidget(btFurther, 1);
  connect(btFurther, &QPushButton::clicked, this, &TColorButton::ChooseColor);
  SetColor(0);
}

void TColorButton::SetColor(TColor color) {
  FColor = color;
  QPalette palette = FSwatch->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  FSwatch->setPalette(palette);
}

void TColorButton::ChooseColor() {
  // The dialog works on a copy, so cancelling leaves FColor as it was.
  TColor chosen = FColor;
  if (!EditColorDialog(chosen, this)) return;
  SetColor(chosen);
  // Calling an empty std::function throws, so a button without a listener skips it.
  if (OnColorChange) OnColorChange(chosen);
}
