/*
 * Takes over the painting of a combo box so that a path too wide for it loses its start, not its
 * end. An event filter and the text query both go through one style option, so the text reported
 * is the text painted.
 */
#include "coregui/iff/look_in_path.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Room between the folder's icon and its path.
constexpr int kIconGap = 4;

// The style option the box paints with, its text elided to the room its edit field leaves.
QStyleOptionComboBox PathOption(const QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  option.subControls = QStyle::SC_All;
  if (box.view()->isVisible()) option.state |= QStyle::State_On;
  option.currentIcon = box.itemIcon(box.currentIndex());
  option.iconSize = box.iconSize();
  const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
  // A 200 pixel field with a 16 pixel icon leaves 180 for the text; without an icon the text gets
  // all 200.
  const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + kIconGap);
  option.currentText = box.fontMetrics().elidedText(box.currentText(), Qt::ElideLeft, room);
  return option;
}

class TPathEndsPainter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* box = static_cast<QComboBox*>(watched);
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    const QStyleOptionComboBox option = PathOption(*box);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // Ends the event here: the box's own painting would otherwise draw the unelided text over
    // this.
    return true;
  }
};

}  // namespace

void ShowPathEnds(QComboBox* box) {
  box->installEventFilter(new TPathEndsPainter(box));
  // The signal reports only later changes, so the present text is set by hand.
  box->setToolTip(box->currentText());
  QObject::connect(box, &QComboBox::currentTextChanged, box, &QComboBox::setToolTip);
}

QString ShownPath(const QComboBox& box) { return PathOption(box).currentText; }
