#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The roots of every edit row: a frame that shows a caption on the left and an editor from
// LeftWidth to the right edge, negotiates its widths with the container that stacks it, and
// switches between normal and advanced mode; and the row bound to one interface item, which
// follows the item's caption, enabled and visible state and frees itself when the item's
// object goes away.

#include "core/objects/interfaces.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class IKxInterfaceItem;
class TObjectRef;
class TKxInterfaceItemEventsSinkSingle;

// Found by a container on each of its child controls.
class IAdvanced {
 public:
  static constexpr QUuid IID = KxGuid("{9C7C9A17-5988-4F4A-861E-5A7196A43853}");
  virtual bool GetAdvanced() = 0;
  virtual bool GetHasAdvancedMode() = 0;
  virtual void SetAdvanced(bool value) = 0;

 protected:
  ~IAdvanced() = default;
};

using TNotifyEvent = std::function<void(QObject* sender)>;

class TCustomEditRowFrame : public QWidget, public IAdvanced {
 public:
  explicit TCustomEditRowFrame(QWidget* owner);

  int LeftWidth() const { return FLeftWidth; }
  // Rows place their controls here; an override calls the inherited one first.
  virtual void SetLeftWidth(int value);
  virtual int GetLeftWidthNeeded() { return 0; }
  virtual int GetRightWidthNeeded() { return 0; }
  virtual int GetWidthNeeded() { return 0; }

  bool GetAdvanced() override { return FAdvanced; }
  bool GetHasAdvancedMode() override { return false; }
  void SetAdvanced(bool value) override { FAdvanced = value; }

  // Rows have the height they give themselves; layouts only choose their width.
  QSize sizeHint() const override;

  TNotifyEvent OnLeftWidthNeededChanged;
  TNotifyEvent OnRightWidthNeededChanged;
  TNotifyEvent OnWidthNeededChanged;

 protected:
  void LeftWidthNeededChanged();
  void RightWidthNeededChanged();
  // The controls follow the width as anchored controls would.
  void resizeEvent(QResizeEvent* event) override;

 private:
  int FLeftWidth = 0;
  bool FAdvanced = true;
};

// Places the visible controls from the right edge of their parent less 8 pixels leftwards,
// neighbours overlapping by one pixel; the left edge of the leftmost visible one, or the
// starting edge when none is visible.
int AlignControlsRight(const QList<QWidget*>& controls);

// Runs a control's event handler; a failure is shown to the user and never leaves it.
void RunControlEvent(const std::function<void()>& handler);

// The component name of a control made at run time: "_" and a number unique to the instance.
QString RunTimeControlName(const void* instance);

class TCustomKxInterfaceItemEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TCustomKxInterfaceItemEditRowFrame(QWidget* owner);
  ~TCustomKxInterfaceItemEditRowFrame() override;

  ComPtr<IKxInterfaceItem> Item() const;
  void SetItem(IKxInterfaceItem* value);
  bool IsSubItem() const { return FIsSubItem; }
  void SetIsSubItem(bool value) { FIsSubItem = value; }

  bool GetHasAdvancedMode() override { return true; }
  void SetAdvanced(bool value) override;

  virtual QString GetCaption() = 0;
  virtual void SetCaption(const QString& text) = 0;

 protected:
  // Subclasses free their item-specific controls here.
  virtual void ItemChanging() {}
  virtual void ItemEnabledChanged(bool enabled) { setEnabled(enabled); }
  virtual void ItemVisibleChanged() { UpdateVisible(); }
  virtual void ItemChanged() {}
  void UpdateVisible();

 private:
  void ItemGone();

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FItemRef;
  std::unique_ptr<TKxInterfaceItemEventsSinkSingle> FItemEventsSink;
  bool FIsSubItem = false;
};
