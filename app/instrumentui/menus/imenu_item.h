#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A menu entry that carries the object it acts on, a setting group and a 64-bit value, and
// that takes itself (or its whole menu) away when that object goes away.

#include "core/objects/interfaces.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>

#include <memory>

class QMenu;
class TObjectRef;

enum THideAction { hiNone, hiFree, hiClearParent };

class TIMenuItem : public QAction {
 public:
  explicit TIMenuItem(QObject* owner);
  ~TIMenuItem() override;

  ComPtr<IInterface> IFace() const { return FIFace; }
  void SetIFace(IInterface* object);
  THideAction HideAction() const { return FHideAction; }
  void SetHideAction(THideAction action);
  // The submenu this item opens; the item owns it.
  QMenu* SubMenu() const { return FSubMenu; }
  void SetSubMenu(QMenu* menu);

  int32_t GroupIndex = 0;
  int64_t Tag = 0;

 private:
  void ObjectHiding();

  ComPtr<IInterface> FIFace;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
  THideAction FHideAction = hiNone;
  QPointer<QMenu> FSubMenu;
};

using TMenuItemClick = void (*)(TIMenuItem* sender);

// The item is not added to a menu. A name that is no identifier or that another child of owner
// has already becomes empty. "&" in the caption stays a plain character.
TIMenuItem* NewIMenuItem(QObject* owner, const QString& caption, const QKeySequence& shortcut, bool checked,
                         bool enabled, TMenuItemClick click, const QString& name, IInterface* object);
