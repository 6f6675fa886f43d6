/*
 * Keeps small controls in step with state held elsewhere. An action notes the key that started it,
 * and a combo box keeps an index for the time it has no window. TKXCheckBoxActionLink works both
 * ways: a click triggers the action, and the action's changed signal copies its text, enabled and
 * checked state back to the box.
 */
#include "coregui/resources/small_controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <utility>

bool TKXAction::HandleShortCut() { return HandleShortCut(shortcut()); }

bool TKXAction::HandleShortCut(const QKeySequence& key) {
  if (!isEnabled()) return false;
  // The earlier key comes back on every way out, so a nested shortcut does not wipe the outer one.
  const QKeySequence previous = std::exchange(FShortCutInProgress, key);
  const auto restore = qScopeGuard([&] { FShortCutInProgress = previous; });
  trigger();
  return true;
}

bool TKXAction::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) return HandleShortCut(static_cast<QShortcutEvent*>(e)->key());
  return QAction::event(e);
}

TShadowComboBox::TShadowComboBox(QWidget* parent) : QComboBox(parent) {
  // Only the user's choices count: refilling the entries must not overwrite what the box remembers.
  connect(this, &QComboBox::activated, this, [this] { FItemIndexShadow = currentIndex(); });
}

int TShadowComboBox::ItemIndex() const {
  return testAttribute(Qt::WA_WState_Created) ? currentIndex() : FItemIndexShadow;
}

void TShadowComboBox::SetItemIndex(int value) {
  setCurrentIndex(value);
  // setCurrentIndex does not emit activated, so the remembered index has to be set here.
  FItemIndexShadow = value;
}

TKXNoHScrollListView::TKXNoHScrollListView(QWidget* parent) : QTreeWidget(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TKXNoScrollListView::TKXNoScrollListView(QWidget* parent) : TKXNoHScrollListView(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TKXCheckBoxActionLink::TKXCheckBoxActionLink(QCheckBox* checkBox, QAction* action)
    : QObject(checkBox), FCheckBox(checkBox), FAction(action) {
  connect(checkBox, &QCheckBox::clicked, this, [this] { Execute(FCheckBox); });
  connect(action, &QAction::changed, this, &TKXCheckBoxActionLink::ActionChanged);
  ActionChanged();
}

void TKXCheckBoxActionLink::ActionChanged() {
  if (!FAction) return;
  FCheckBox->setText(FAction->text());
  FCheckBox->setEnabled(FAction->isEnabled());
  // Unblocked, setChecked would emit toggled as if the user had switched the box.
  const QSignalBlocker quiet(FCheckBox);
  FCheckBox->setChecked(FAction->isChecked());
}

bool TKXCheckBoxActionLink::Execute(QCheckBox* AComponent) {
  if (!FAction) return false;
  // Read before the trigger, because running the action may disable or delete it.
  const bool executed = FAction->isEnabled();
  FAction->trigger();
  if (AComponent && qobject_cast<TKXAction*>(FAction.data())) {
    const QSignalBlocker quiet(AComponent);
    AComponent->setChecked(FAction->isChecked());
  }
  return executed;
}
