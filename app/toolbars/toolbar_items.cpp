/*
 * Keeps ordered lists of actions and mirrors their order into a widget where there is one. The
 * QObject parent of an item tells which container holds it, so list, parent and widget have to
 * change together: Append does this for each item that comes in, with Take as its counterpart in
 * the old container. An item deleted elsewhere leaves the list through its destroyed signal.
 * Separators and items that mirror another action are made here too.
 */
#include "toolbars/toolbar_items.h"

#include <QWidget>

#include <algorithm>

namespace {

// Blank space: a widget of a separator's width without a line.
class TTBBlankSeparatorItem : public QWidgetAction {
 public:
  using QWidgetAction::QWidgetAction;

 protected:
  QWidget* createWidget(QWidget* parent) override {
    auto* space = new QWidget(parent);
    space->setFixedWidth(6);
    return space;
  }
};

}  // namespace

TTBItemContainer::TTBItemContainer(QObject* owner, QWidget* widget) : QObject(owner), FWidget(widget) {}

TTBItemContainer::~TTBItemContainer() { Clear(); }

QAction* TTBItemContainer::Find(const QString& name) const {
  for (QAction* item : FItems)
    if (item->objectName() == name) return item;
  return nullptr;
}

TTBItemContainer* TTBItemContainer::ContainerOf(const QAction* item) {
  return item ? qobject_cast<TTBItemContainer*>(item->parent()) : nullptr;
}

// Leaves the parent unchanged, so the caller must set a new one at once; until then ContainerOf
// still names this container.
void TTBItemContainer::Take(QAction* item) {
  FItems.removeOne(item);
  if (FWidget) FWidget->removeAction(item);
  disconnect(item, &QObject::destroyed, this, nullptr);
}

void TTBItemContainer::Append(QAction* item) {
  if (!item) return;
  // Must come before setParent, because the holder is found through the parent. An item already in
  // this container is taken out too and so moves to the end.
  if (TTBItemContainer* holder = ContainerOf(item)) holder->Take(item);
  item->setParent(this);
  FItems.append(item);
  // An item freed elsewhere leaves the container at once.
  connect(item, &QObject::destroyed, this,
          [this](QObject* gone) { FItems.removeIf([gone](QAction* a) { return static_cast<QObject*>(a) == gone; }); });
  if (FWidget) FWidget->addAction(item);
}

void TTBItemContainer::Insert(int32_t index, QAction* item) {
  Append(item);
  if (!item) return;
  const int32_t last = int32_t(FItems.size()) - 1;
  // Example: D inserted at 1 into A, B, C is first appended at 3, then moved to give A, D, B, C,
  // and the widget places it before B. At the last place there is no next item, and the null makes
  // the widget append.
  index = std::clamp(index, int32_t(0), last);
  FItems.move(last, index);
  if (FWidget) FWidget->insertAction(FItems.value(index + 1), item);
}

void TTBItemContainer::Clear() {
  // The list is emptied before the first delete, so code that runs during the deletes sees an
  // empty container.
  const QList<QAction*> items = std::exchange(FItems, {});
  for (QAction* item : items) {
    disconnect(item, &QObject::destroyed, this, nullptr);
    delete item;
  }
}

QAction* NewSeparatorItem(const QString& name, bool blank) {
  QAction* item = blank ? new TTBBlankSeparatorItem(nullptr) : new QAction(nullptr);
  if (!blank) item->setSeparator(true);
  item->setObjectName(name);
  // The blank kind is no separator to Qt, so this property is what IsSeparatorItem knows it by.
  item->setProperty("blankSeparator", blank);
  return item;
}

bool IsSeparatorItem(const QAction* item) {
  return item && (item->isSeparator() || item->property("blankSeparator").toBool());
}

TTBActionItem::TTBActionItem(QAction* action, QObject* owner) : QAction(owner), FAction(action) {
  // The action must not be null here. Its name is copied this once; Follow does not copy later
  // changes of it.
  setObjectName(action->objectName());
  Follow();
  connect(action, &QAction::changed, this, &TTBActionItem::Follow);
  connect(this, &QAction::triggered, this, [this] {
    if (FAction) FAction->trigger();
  });
}

void TTBActionItem::Follow() {
  // Once the action is gone the item keeps its last state, and choosing it does nothing.
  if (!FAction) return;
  setText(FAction->text());
  setIcon(FAction->icon());
  setToolTip(FAction->toolTip());
  setEnabled(FAction->isEnabled());
  setVisible(FAction->isVisible());
  setCheckable(FAction->isCheckable());
  setChecked(FAction->isChecked());
}
