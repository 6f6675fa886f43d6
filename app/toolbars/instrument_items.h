#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of items and actions on instrument and channel toolbars. Every item and action is
// made for one instrument, channel or trigger object and keeps it; its class name says what it
// shows, and the window attaches its menus by kind: labels, panels of two values, the channel's
// name item, the pre-samples knob and the battery indicator.

#include "coregui/uibase/panel_item.h"
#include "coregui/uibase/toolbar_item.h"
#include "core/objects/interfaces.h"
#include "coregui/resources/small_controls.h"

#include <QAction>
#include <QString>

#include <functional>
#include <memory>

class TImageList;
class TObjectRef;

// The object of an item or action, held without keeping it alive: channels live only as long
// as their instrument, so an item must not outlast them with a counted reference.
class TWeakObject {
 public:
  TWeakObject();
  ~TWeakObject();
  // Raises for an object without hide events.
  void Set(IInterface* object);
  // Null once the object has gone.
  ComPtr<IInterface> Get() const;
  // Told when the object goes away.
  std::function<void()> OnGone;

 private:
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FRef;
};

// What every instrument toolbar item knows: its class and its object.
class TInstrumentItemBinding {
 public:
  TInstrumentItemBinding();
  virtual ~TInstrumentItemBinding() = default;

  const QString& ClassName() const { return FClassName; }
  void SetClassName(const QString& name) { FClassName = name; }
  // The instrument, channel or trigger that the item shows; null once it has gone.
  ComPtr<IInterface> Object() const { return FObject.Get(); }
  // Items that show one property exist only for objects that have it; unbound items (none) are
  // the toolbar customizer's.
  virtual bool Supports(IInterface*) { return true; }
  virtual void Bind(IInterface* object) { FObject.Set(object); }

 protected:
  // The bound object went away: items that hold its settings let go of them.
  virtual void ObjectGone() {}

 private:
  QString FClassName;
  TWeakObject FObject;
};

// The binding of a toolbar item; null for items of other kinds.
TInstrumentItemBinding* InstrumentItemBinding(QAction* item);

class TKxToolbarItem : public TToolbarItem, public TInstrumentItemBinding {
  Q_OBJECT

 public:
  using TItemEvent = std::function<void(TKxToolbarItem* item)>;

  explicit TKxToolbarItem(QObject* owner = nullptr);

  // A left click, and a right click's request for a menu.
  TItemEvent OnClick;
  TItemEvent OnContextPopup;

 protected:
  QWidget* createWidget(QWidget* parent) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Labels that show one value of the instrument or of its trigger; a click opens its menu.
class TCustomLabelItemScope : public TKxToolbarItem {
  Q_OBJECT
 public:
  using TKxToolbarItem::TKxToolbarItem;
};
class TCustomLabelItemTrigger : public TKxToolbarItem {
  Q_OBJECT
 public:
  using TKxToolbarItem::TKxToolbarItem;
};

// Two values one above the other; label 0 and label 1 are the parts of its menus.
class TInstrumentPanelItem : public TCustomPanelItem, public TInstrumentItemBinding {
  Q_OBJECT
 public:
  explicit TInstrumentPanelItem(QObject* owner = nullptr);
};

// An action of an instrument toolbar, made for one instrument, channel or trigger. A click or a
// shortcut runs Execute; the checked state changes only through the action itself, never by the
// click alone, so a refused change leaves the button as the settings are.
class TKxInstrumentAction : public TKXAction {
  Q_OBJECT

 public:
  using TActionEvent = std::function<void(TKxInstrumentAction* action)>;

  explicit TKxInstrumentAction(QObject* owner = nullptr);

  const QString& ClassName() const { return FClassName; }
  void SetClassName(const QString& name) { FClassName = name; }
  ComPtr<IInterface> Object() const { return FObject.Get(); }
  // Raises for an object that cannot serve the action; null unbinds.
  virtual void Bind(IInterface* object);

  // The icon is image ImageIndex of Images.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  void SetImages(const TImageList* images);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);

  // The action's work; this one runs OnExecute. Returns whether the action applies.
  virtual bool Execute();
  // Runs before the action's own work when a window assigned it.
  TActionEvent OnExecute;

 protected:
  // The bound object went away: the action lets go of it.
  virtual void ObjectGone() {}

 private:
  QString FClassName;
  TWeakObject FObject;
  int FImageIndex = -1;
  const TImageList* FImages = nullptr;
  bool FChecked = false;
};
