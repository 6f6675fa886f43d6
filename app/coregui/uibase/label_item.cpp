/*
 * Makes a label for each toolbar the action is placed in and refreshes its text and tooltip
 * whenever the action changes.
 */
#include "coregui/uibase/label_item.h"

#include <QLabel>
#include <QToolBar>

#include "coregui/uibase/toolbar_item.h"

namespace {

class TNoShrinkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return FWidth.Apply(QLabel::sizeHint()); }

 private:
  TNoShrinkWidth FWidth;
};

}  // namespace

TKxSpTBXLabelItem::TKxSpTBXLabelItem(QObject* AOwner) : QWidgetAction(AOwner) {}

void TKxSpTBXLabelItem::SetAlignment(Qt::Alignment value) {
  FAlignment = value;
  for (QWidget* widget : createdWidgets())
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setAlignment(FAlignment | Qt::AlignVCenter);
}

QWidget* TKxSpTBXLabelItem::createWidget(QWidget* parent) {
  // Null makes Qt show the action itself, so a menu keeps its ordinary entry.
  if (!qobject_cast<QToolBar*>(parent)) return nullptr;
  auto* label = new TNoShrinkLabel(text(), parent);
  label->setAlignment(FAlignment | Qt::AlignVCenter);
  label->setToolTip(toolTip());
  label->setEnabled(isEnabled());
  // With the label as context the connection ends when the label is deleted, so the lambda never
  // meets a dead one.
  connect(this, &QAction::changed, label, [this, label] {
    label->setText(text());
    label->setToolTip(toolTip());
    label->updateGeometry();
  });
  return label;
}
