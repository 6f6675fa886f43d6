#include "coregui/uibase/panel_item.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

TKxSpTBXPanel::TKxSpTBXPanel(QWidget* parent) : QFrame(parent) {}

bool TKxSpTBXPanel::event(QEvent* e) {
  const bool result = QFrame::event(e);
  if (e->type() == QEvent::ParentChange && OnParentChanged) OnParentChanged(this);
  if (e->type() == QEvent::FontChange && OnFontChanged) OnFontChanged(this);
  return result;
}

TCustomPanelItem::TCustomPanelItem(QObject* AOwner) : QWidgetAction(AOwner), FPanel(new TKxSpTBXPanel) {
  FPanel->setFrameShape(QFrame::NoFrame);
  FPanel->OnParentChanged = [this](auto*) { ArrangeLabelsIfParented(); };
  FPanel->OnFontChanged = [this](auto*) { ArrangeLabelsIfParented(); };
  FPanel->installEventFilter(this);
  // The action owns the panel from here on.
  setDefaultWidget(FPanel);
}

TCustomPanelItem::~TCustomPanelItem() {
  // The panel goes with the action; it must not call back into this item on the way.
  if (FPanel) {
    FPanel->OnParentChanged = nullptr;
    FPanel->OnFontChanged = nullptr;
    FPanel->removeEventFilter(this);
    for (QLabel* label : FLabels) label->removeEventFilter(this);
  }
}

void TCustomPanelItem::SetLabelCount(int n) {
  qDeleteAll(FLabels);
  FLabels.clear();
  for (int i = 0; i < n; ++i) {
    auto* label = new QLabel(FPanel);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->move(2, 0);
    label->installEventFilter(this);
    label->setContextMenuPolicy(Qt::DefaultContextMenu);
    FLabels.append(label);
  }
}

void TCustomPanelItem::SetLabelText(int index, const QString& text) {
  QLabel* label = FLabels.at(index);
  label->setText(text);
  // Sizing a label measures its text, and a panel without a parent shows nowhere (an instrument
  // brings many that no toolbar layout places): ArrangeLabels sizes them once it has one.
  if (FPanel && FPanel->parentWidget()) label->adjustSize();
  RequestBoundsUpdate();
}

void TCustomPanelItem::ArrangeLabelsIfParented() {
  if (FPanel && FPanel->parentWidget()) ArrangeLabels();
}

void TCustomPanelItem::ArrangeLabels() {
  int top = 0;
  for (QLabel* label : FLabels) {
    label->adjustSize();
    label->move(label->x(), top);
    top += label->height();
  }
  RequestBoundsUpdate();
}

void TCustomPanelItem::RequestBoundsUpdate() {
  if (FUpdateCount > 0)
    FBoundUpdateNeeded = true;
  else
    UpdateBounds();
}

void TCustomPanelItem::UpdateBounds() {
  int width = 0;
  for (const QLabel* label : FLabels) width = std::max(width, label->x() + label->width());
  const int height = FLabels.isEmpty() ? 0 : FLabels.last()->y() + FLabels.last()->height();
  FPanel->setFixedSize(width + 2, height + 2);
}

void TCustomPanelItem::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FBoundUpdateNeeded) {
    FBoundUpdateNeeded = false;
    UpdateBounds();
  }
}

bool TCustomPanelItem::eventFilter(QObject* watched, QEvent* event) {
  const int index = watched == FPanel ? -1 : int(FLabels.indexOf(qobject_cast<QLabel*>(watched)));
  if (watched != FPanel && index < 0) return QWidgetAction::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonRelease && OnLabelClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
      OnLabelClick(this, index);
      return true;
    }
  }
  if (event->type() == QEvent::ContextMenu && OnLabelContextPopup) {
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    // A label reports the position in the panel's coordinates.
    const QPoint pos = watched == FPanel ? menu->pos() : static_cast<QWidget*>(watched)->mapToParent(menu->pos());
    bool handled = false;
    OnLabelContextPopup(this, index, pos, handled);
    if (handled) return true;
  }
  return QWidgetAction::eventFilter(watched, event);
}
