#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar items as actions in ordered containers: a toolbar's own items, or a pool that holds
// every item made for an instrument and is never shown. An item is in one container at a time
// (its QObject parent) and moves between containers, never copied; a container frees the items
// it still holds when it goes.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidgetAction>

class QWidget;

class TTBItemContainer : public QObject {
  Q_OBJECT

 public:
  // widget: where the items show, none for a pool.
  explicit TTBItemContainer(QObject* owner, QWidget* widget = nullptr);
  ~TTBItemContainer() override;

  const QList<QAction*>& Items() const { return FItems; }
  int32_t Count() const { return int32_t(FItems.size()); }
  QAction* Item(int32_t index) const { return FItems.value(index); }
  // The first item of that name, compared exactly; null when there is none.
  QAction* Find(const QString& name) const;
  // Takes the item out of the container that holds it and appends it here.
  void Append(QAction* item);
  // The same, placed before the item at index (at the end for an index past the last).
  void Insert(int32_t index, QAction* item);
  // Frees every item.
  void Clear();

  static TTBItemContainer* ContainerOf(const QAction* item);

 private:
  void Take(QAction* item);

  QPointer<QWidget> FWidget;
  QList<QAction*> FItems;
};

// A separator line, or blank space without a line.
QAction* NewSeparatorItem(const QString& name, bool blank);
bool IsSeparatorItem(const QAction* item);

// An item that shows an action: text, icon, hint, enabled and checked state follow it, and
// choosing the item runs it.
class TTBActionItem : public QAction {
  Q_OBJECT

 public:
  TTBActionItem(QAction* action, QObject* owner);
  QAction* Action() const { return FAction; }

 private:
  void Follow();

  QPointer<QAction> FAction;
};
