#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every row that edits one property: it follows the property's value and the
// attributes that change what the control offers ("Unit", the presets "s", "Min", "Max" and the
// remembered user input), refills the control once per burst of attribute changes, and writes
// the user's input through one guarded path that may read the value back. The label rows add
// the caption on the left; the read-only row shows the value as text.

#include "ui/editrows/edit_row_frame.h"
#include "ui/editrows/elided_label.h"

class IKxProperty;
class QLabel;
class TKxChangedEventSinkSingle;
class TKxChangedEventSinkMulti;

class TCustomKxPropertyEditRowFrame : public TCustomKxInterfaceItemEditRowFrame {
 public:
  explicit TCustomKxPropertyEditRowFrame(QWidget* owner);
  ~TCustomKxPropertyEditRowFrame() override;

  // Null when no item is bound; raises EIntfCastError when the item is no property.
  ComPtr<IKxProperty> KxProperty() const;

  // The one path from a control to the property; does nothing while a property event is handled
  // or a write runs. Failures of the write propagate with the hold released.
  void ControlValueChanged(QObject* sender);
  bool UpdatePresetsPending() const { return FUpdatePresetsNeeded; }
  // Refills the control also when one of these items changes, for a property whose texts show
  // values derived from other settings; kept while the bound item stays.
  void RefillOnChangesOf(const QList<IKxInterfaceItem*>& items);

 protected:
  // True when it also showed the value.
  virtual bool UpdatePresets() { return false; }
  virtual void UpdateValue() = 0;
  virtual void ApplyValue(QObject* /*sender*/) {}
  virtual void PropertyChanged();
  virtual void ControlStateChanged() { PropertyChanged(); }
  virtual void MinChanged() {}
  virtual void MaxChanged() {}

  void ItemEnabledChanged(bool enabled) override;
  void ItemChanging() override;
  void ItemChanged() override;

  bool BeginHoldControlEvents();
  void EndHoldControlEvents() { FHoldControlEvents = false; }
  // Coalesces refills: one deferred UpdatePresets however many requests arrive before it runs.
  void RequestUpdatePresets();
  // Connects the control-state sink to the named sub-attributes, creating them when missing.
  void ConnectControlStates(const QStringList& names);

  bool FPossibleValuesDenyEditing = false;
  bool FReadBack = false;
  bool FReadBackOnce = false;

 private:
  void DisconnectSinks();
  void HandleUpdatePresets();

  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSink;
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkControlState;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkUnit;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkPresets;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkMin;
  std::unique_ptr<TKxChangedEventSinkSingle> FChangedEventSinkMax;
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkDependencies;
  bool FHoldControlEvents = false;
  bool FUpdatePresetsNeeded = false;
};

class TCustomKxPropertyEditRowFrameLabel : public TCustomKxPropertyEditRowFrame {
 public:
  explicit TCustomKxPropertyEditRowFrameLabel(QWidget* owner);
  QString GetCaption() override;
  void SetCaption(const QString& text) override;
  int GetLeftWidthNeeded() override;
  QLabel* lblName = nullptr;
};

// A value the user cannot change, shown as text.
class TKxPropertyLabelRowFrame : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyLabelRowFrame(QWidget* owner);
  static TKxPropertyLabelRowFrame* CreateControl(IKxInterfaceItem* item, QWidget* parent);
  void SetLeftWidth(int value) override;
  TElidedLabel* lblPropertyValue = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void ItemChanged() override;
  void UpdateValue() override;
};

// Creates a row as every factory does: named, bound to its item within the parent.
template <class Row>
Row* NewBoundRow(IKxInterfaceItem* item, QWidget* parent, const std::function<void(Row*)>& configure = {}) {
  auto* row = new Row(parent);
  row->setObjectName(RunTimeControlName(row));
  row->SetItem(item);
  if (configure) configure(row);
  return row;
}
