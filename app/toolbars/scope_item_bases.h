#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bases of the instrument and channel toolbar items that follow the next settings of their
// instrument or channel: labels, panels and items that host a control. Binding hands the item
// its object's next settings; the item shows their state at once and follows every change. An
// unbound item keeps its sample caption and stays visible.

#include "toolbars/followed_settings.h"
#include "toolbars/instrument_items.h"

#include <QWidgetAction>

class IScopeHW;

// The object and its next settings, for any item kind.
class TScopeNextFollower {
 public:
  TScopeNextFollower();
  virtual ~TScopeNextFollower();

  IScopeHW* ScopeHW() const { return FScopeHW.get(); }
  ISettings* ScopeHWNext() const { return FNext.Get(); }
  virtual void SetScopeHW(IScopeHW* value);

 protected:
  // Classes that decide their visibility do it after this, from the native masks.
  virtual void SetScopeHWNext(ISettings* settings) { FNext.Set(settings); }
  // -1 when the item acted on the changes, 0 otherwise.
  virtual int ScopeHWNextChanged(TSettingMask changes) { return 0; }
  const TFollowedSettings& Next() const { return FNext; }

 private:
  ComPtr<IScopeHW> FScopeHW;
  TFollowedSettings FNext;
};

// The instrument or channel of a bound item; raises for an object that is neither.
ComPtr<IScopeHW> ScopeOfItemObject(IInterface* object);
bool HasSettingBit(TSettingMask changes, TSettingIndex setting);

// The caption "two lines": every space a line break.
QString TwoLines(const QString& text);
// The caption "name above": the name, a colon and a line break above the value.
QString NameAbove(const QString& name, const QString& value);
// Engineering notation with at most 6 digits and 3 decimals, the prefix after a space.
QString EngText(double value);
// "-" for what cannot be read.
inline const QString& UnreadableText() {
  static const QString dash = QStringLiteral("-");
  return dash;
}

class TCustomLabelItemScopeNext : public TCustomLabelItemScope, public TScopeNextFollower {
  Q_OBJECT

 public:
  explicit TCustomLabelItemScopeNext(QObject* owner = nullptr);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetScopeHW(nullptr); }
  // The caption and the hint "name: value".
  void ShowValue(const QString& name, const QString& value, const QString& caption);
};

class TCustomPanelItemScopeNext : public TInstrumentPanelItem, public TScopeNextFollower {
  Q_OBJECT

 public:
  explicit TCustomPanelItemScopeNext(QObject* owner = nullptr);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetScopeHW(nullptr); }
  // Both label texts in one layout pass.
  void SetLabelTexts(const QString& label0, const QString& label1);
};

// An item whose toolbar widget is a control of its own, one per toolbar that shows the item.
// The control's hint is the item's, and it follows the item's enabled and visible state.
class TCustomControlItemScopeNext : public QWidgetAction, public TInstrumentItemBinding, public TScopeNextFollower {
  Q_OBJECT

 public:
  explicit TCustomControlItemScopeNext(QObject* owner = nullptr);
  void Bind(IInterface* object) override;
  // The image the customizer lists the item with.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }

 protected:
  void ObjectGone() override { SetScopeHW(nullptr); }

 private:
  int FImageIndex = -1;
};
