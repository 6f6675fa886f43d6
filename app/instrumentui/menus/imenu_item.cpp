/*
 * Implements a menu entry that holds a counted reference to the object it acts on and can watch
 * for that object to hide. NewIMenuItem makes the entry and gives it its object; SetHideAction can
 * then start the watch through FObjectRef, whose callback runs ObjectHiding. That takes either the
 * entry alone or all entries out of the menus it is in.
 */
#include "instrumentui/menus/imenu_item.h"

#include "core/objects/object_references.h"
#include "coregui/uibase/message_dialogs.h"

#include <QMenu>
#include <QRegularExpression>

#include <exception>

TIMenuItem::TIMenuItem(QObject* owner) : QAction(owner), FObjectRef(nullptr, FreeReference) {}

TIMenuItem::~TIMenuItem() {
  // The watch ends first, so its callback cannot reach the item while the submenu is being
  // deleted.
  FObjectRef.reset();
  delete FSubMenu.data();
}

void TIMenuItem::SetIFace(IInterface* object) {
  if (object == FIFace.get()) return;
  FIFace = ComPtr<IInterface>(object);
  if (FObjectRef) FObjectRef->SetIFace(object);
}

void TIMenuItem::SetHideAction(THideAction action) {
  // The action is stored even if no watch could be set up, so repeating it returns here without a
  // new try.
  if (action == FHideAction) return;
  FHideAction = action;
  if (action == hiNone) {
    FObjectRef.reset();
  } else if (!FObjectRef) {
    // An object without hide events never goes away under the menu.
    try {
      FObjectRef.reset(new TObjectRef(FIFace.get(), false));
      FObjectRef->OnObjectHiding = [this](TObjectRef*) { ObjectHiding(); };
    } catch (const std::exception&) {
      FObjectRef.reset();
    }
  }
}

void TIMenuItem::SetSubMenu(QMenu* menu) {
  FSubMenu = menu;
  setMenu(menu);
}

// Runs inside the object's hide event: entries leave their menus at once and are deleted once
// the event (and a menu being shown) no longer uses them.
void TIMenuItem::ObjectHiding() {
  if (FHideAction == hiFree) {
    for (QObject* widget : associatedObjects())
      if (auto* menu = qobject_cast<QWidget*>(widget)) menu->removeAction(this);
    // Deleting at once would destroy FObjectRef while its callback is still running.
    deleteLater();
  } else if (FHideAction == hiClearParent) {
    for (QObject* widget : associatedObjects()) {
      auto* menu = qobject_cast<QMenu*>(widget);
      if (!menu) continue;
      // actions() returns a copy of the list, so entries can be removed during the loop.
      for (QAction* entry : menu->actions()) {
        menu->removeAction(entry);
        if (entry->parent() == menu) entry->deleteLater();
      }
    }
  }
}

namespace {

bool IsFreeItemName(QObject* owner, const QString& name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(name).hasMatch()) return false;
  if (!owner) return true;
  for (QObject* child : owner->children())
    if (child->objectName() == name) return false;
  return true;
}

}  // namespace

TIMenuItem* NewIMenuItem(QObject* owner, const QString& caption, const QKeySequence& shortcut, bool checked,
                         bool enabled, TMenuItemClick click, const QString& name, IInterface* object) {
  auto* item = new TIMenuItem(owner);
  // Qt reads a single "&" as a shortcut mark, so "R&D" is stored as "R&&D".
  item->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
  item->setShortcut(shortcut);
  item->setChecked(checked);
  item->setEnabled(enabled);
  if (click)
    QObject::connect(item, &QAction::triggered, item, [item, click] {
      try {
        click(item);
      } catch (const std::exception& e) {
        ShowExceptionMessage(e);
      }
    });
  // The item is already a child of owner here, but its own name is still empty and so cannot
  // clash.
  if (!name.isEmpty() && IsFreeItemName(owner, name)) item->setObjectName(name);
  item->SetIFace(object);
  return item;
}
