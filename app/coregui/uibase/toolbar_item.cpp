/*
 * Makes the buttons that show an item on toolbars and keeps them in step with it. createWidget
 * ties each new button to its toolbar's icon size and style, and later changes of the item reach
 * the buttons through createdWidgets(). A button reads minimum width, shrinking and alignment from
 * its item whenever it is measured or painted, so SetMinWidth and SetAlignment only have to ask
 * for a new layout or a repaint.
 */
#include "coregui/uibase/toolbar_item.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

#include <algorithm>

#include "coregui/uibase/image_list_icon.h"

QSize TNoShrinkWidth::Apply(QSize size) const {
  // Widths of 40, 60 and 50 in turn give 40, 60 and 60.
  FMaxWidth = std::max(FMaxWidth, size.width());
  size.setWidth(FMaxWidth);
  return size;
}

namespace {

Qt::ToolButtonStyle ItemButtonStyle(TTBItemDisplayMode mode, Qt::ToolButtonStyle toolbarStyle) {
  return mode == TTBItemDisplayMode::nbdmImageAndText ? Qt::ToolButtonTextBesideIcon : toolbarStyle;
}

}  // namespace

TToolbarItemButton::TToolbarItemButton(QWidget* parent, const TToolbarItem* item) : QToolButton(parent), FItem(item) {}

QSize TToolbarItemButton::sizeHint() const {
  QSize size = QToolButton::sizeHint();
  // The minimum is applied before the width is remembered, so lowering MinWidth later does not
  // narrow a button whose item forbids shrinking.
  size.setWidth(std::max(size.width(), FItem->MinWidth()));
  return FItem->AllowShrinking() ? size : FWidth.Apply(size);
}

void TToolbarItemButton::paintEvent(QPaintEvent* event) {
  // QToolButton's own hint is what the caption needs; this class's sizeHint would mix in the
  // minimum and the remembered width and hide the surplus.
  const int captionWidth = QToolButton::sizeHint().width();
  if (FItem->Alignment() != TTBItemAlignment::taLeftJustify || width() <= captionWidth) {
    QToolButton::paintEvent(event);
    return;
  }
  // The style centres image and caption in the button: the frame is drawn over the whole
  // button, the caption into a part at the left as wide as the caption needs.
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  QStyleOptionToolButton frame = option;
  frame.text.clear();
  frame.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, frame);
  QStyleOptionToolButton label = option;
  label.rect = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
  // Takes off just the surplus: on a button 120 wide whose caption needs 80, the rectangle loses
  // 40.
  label.rect.setWidth(label.rect.width() - (width() - captionWidth));
  painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}

TToolbarItem::TToolbarItem(QObject* AOwner) : QWidgetAction(AOwner) {}

void TToolbarItem::SetDisplayMode(TTBItemDisplayMode value) {
  if (value == FDisplayMode) return;
  FDisplayMode = value;
  UpdateButtonStyles();
}

void TToolbarItem::SetAlignment(TTBItemAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  for (QWidget* widget : createdWidgets()) widget->update();
}

void TToolbarItem::SetMinWidth(int value) {
  if (value == FMinWidth) return;
  FMinWidth = value;
  UpdateButtonSizes();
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

void TToolbarItem::UpdateButtonStyles() {
  for (QWidget* widget : createdWidgets()) {
    auto* button = qobject_cast<QToolButton*>(widget);
    auto* toolbar = qobject_cast<QToolBar*>(widget->parentWidget());
    if (button && toolbar) button->setToolButtonStyle(ItemButtonStyle(FDisplayMode, toolbar->toolButtonStyle()));
  }
}

void TToolbarItem::UpdateButtonSizes() {
  for (QWidget* widget : createdWidgets()) widget->updateGeometry();
}

QWidget* TToolbarItem::createWidget(QWidget* parent) {
  auto* toolbar = qobject_cast<QToolBar*>(parent);
  // Without a widget from here the action appears as an ordinary entry.
  if (!toolbar) return nullptr;
  auto* button = new TToolbarItemButton(toolbar, this);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(toolbar->iconSize());
  button->setToolButtonStyle(ItemButtonStyle(FDisplayMode, toolbar->toolButtonStyle()));
  connect(toolbar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
  // With the button as context the connection ends when the button goes; FDisplayMode is read at
  // each change, so a later SetDisplayMode counts.
  connect(toolbar, &QToolBar::toolButtonStyleChanged, button, [this, button](Qt::ToolButtonStyle style) {
    button->setToolButtonStyle(ItemButtonStyle(FDisplayMode, style));
  });
  button->setDefaultAction(this);
  // Set after the default action, because setDefaultAction can choose another popup mode for an
  // action with a menu.
  button->setPopupMode(QToolButton::InstantPopup);
  return button;
}
