#include "coregui/uibase/toolbar_item.h"

#include <QToolBar>

#include <algorithm>

#include "coregui/uibase/image_list_icon.h"

QSize TNoShrinkWidth::Apply(QSize size) const {
  FMaxWidth = std::max(FMaxWidth, size.width());
  size.setWidth(FMaxWidth);
  return size;
}

TToolbarItemButton::TToolbarItemButton(QWidget* parent, bool allowShrinking)
    : QToolButton(parent), FAllowShrinking(allowShrinking) {}

QSize TToolbarItemButton::sizeHint() const {
  const QSize size = QToolButton::sizeHint();
  return FAllowShrinking ? size : FWidth.Apply(size);
}

TToolbarItem::TToolbarItem(QObject* AOwner) : QWidgetAction(AOwner) {}

void TToolbarItem::SetDropdownCombo(bool value) {
  if (value == FDropdownCombo) return;
  FDropdownCombo = value;
  UpdatePopupModes();
}

void TToolbarItem::SetImageIndex(int value) {
  FImageIndex = value;
  UpdateIcon();
}

void TToolbarItem::SetImages(const TImageList* images) {
  FImages = images;
  UpdateIcon();
}

void TToolbarItem::UpdateIcon() { setIcon(ImageListIcon(FImages, FImageIndex)); }

QToolButton* TToolbarItem::ButtonOn(QToolBar* toolbar) const {
  return qobject_cast<QToolButton*>(toolbar->widgetForAction(const_cast<TToolbarItem*>(this)));
}

void TToolbarItem::UpdatePopupModes() {
  for (QWidget* widget : createdWidgets())
    if (auto* button = qobject_cast<QToolButton*>(widget))
      button->setPopupMode(FDropdownCombo ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

QWidget* TToolbarItem::createWidget(QWidget* parent) {
  auto* toolbar = qobject_cast<QToolBar*>(parent);
  if (!toolbar) return nullptr;
  auto* button = new TToolbarItemButton(toolbar, FAllowShrinking);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(toolbar->iconSize());
  button->setToolButtonStyle(toolbar->toolButtonStyle());
  connect(toolbar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
  connect(toolbar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
  button->setDefaultAction(this);
  button->setPopupMode(FDropdownCombo ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  return button;
}
