#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument toolbar's trigger items: the pre-samples as a share of the record, the
// time-out, the trigger sources, a panel of time-out over sources and the pre-samples knob. They
// follow the next settings of the instrument's trigger and write only those.

#include "toolbars/followed_settings.h"
#include "toolbars/instrument_items.h"

class ITrigger;
class TSpinButton;

// The trigger and its next settings, for any item kind.
class TTriggerNextFollower {
 public:
  TTriggerNextFollower();
  virtual ~TTriggerNextFollower();
  ITrigger* Trigger() const { return FTrigger.get(); }
  virtual void SetTrigger(ITrigger* value);

 protected:
  // Classes that decide their visibility do it after this, from the native masks.
  virtual void SetTriggerNext(ISettings* settings) { FNext.Set(settings); }
  // -1 when the item acted on the changes.
  virtual int TriggerNextChanged(TSettingMask changes) { return 0; }
  const TFollowedSettings& Next() const { return FNext; }

 private:
  ComPtr<ITrigger> FTrigger;
  TFollowedSettings FNext;
};

// The trigger of a bound item; raises for an object that is no trigger.
ComPtr<ITrigger> TriggerOfItemObject(IInterface* object);

// "(Ch1 or Ch3)": the channels, or the trigger inputs, whose trigger is in use.
QString TriggerSourcesText(IInterface* trigger);
// The sources shown: the sources text of a trigger with inputs, else the text of the source
// masks; "-" when neither mask reads.
QString TriggerSourceValue(IInterface* trigger, const TFollowedSettings& next);
// "Infinite" for -1 s, else the seconds; "-" when unreadable.
QString TriggerTimeOutValue(const TFollowedSettings& next);

class TCustomLabelItemTriggerNext : public TCustomLabelItemTrigger, public TTriggerNextFollower {
  Q_OBJECT
 public:
  explicit TCustomLabelItemTriggerNext(QObject* owner = nullptr);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetTrigger(nullptr); }
};

class TItemTriggerPanelTimeOutSrc : public TInstrumentPanelItem, public TTriggerNextFollower {
  Q_OBJECT
 public:
  explicit TItemTriggerPanelTimeOutSrc(QObject* owner = nullptr);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetTrigger(nullptr); }
  void SetTriggerNext(ISettings* settings) override;
  int TriggerNextChanged(TSettingMask changes) override;
};

// The pre-samples share in percent ("12.5 %"); the subclass puts the name above it.
class TItemTriggerLabelPresamplesValueOnly : public TCustomLabelItemTriggerNext {
  Q_OBJECT
 public:
  explicit TItemTriggerLabelPresamplesValueOnly(QObject* owner = nullptr);

 protected:
  void SetTriggerNext(ISettings* settings) override;
  int TriggerNextChanged(TSettingMask changes) override;
  virtual void ShowValue(const QString& value) { setText(value); }
};

class TItemTriggerLabelPresamples : public TItemTriggerLabelPresamplesValueOnly {
  Q_OBJECT
 public:
  explicit TItemTriggerLabelPresamples(QObject* owner = nullptr);

 protected:
  void ShowValue(const QString& value) override;
};

class TItemTriggerLabelTimeOut : public TCustomLabelItemTriggerNext {
  Q_OBJECT
 public:
  explicit TItemTriggerLabelTimeOut(QObject* owner = nullptr);

 protected:
  void SetTriggerNext(ISettings* settings) override;
  int TriggerNextChanged(TSettingMask changes) override;
};

// The sources cut to 20 characters; the hint holds them whole.
class TItemTriggerLabelSourceValueOnly : public TCustomLabelItemTriggerNext {
  Q_OBJECT
 public:
  explicit TItemTriggerLabelSourceValueOnly(QObject* owner = nullptr);

 protected:
  void SetTriggerNext(ISettings* settings) override;
  int TriggerNextChanged(TSettingMask changes) override;
  virtual void ShowValue(const QString& value) { setText(value); }
};

// The sources without their parentheses under a name; "None" when no source is left.
class TItemTriggerLabelSource : public TItemTriggerLabelSourceValueOnly {
  Q_OBJECT
 public:
  explicit TItemTriggerLabelSource(QObject* owner = nullptr);

 protected:
  void ShowValue(const QString& value) override;
};

// A knob per toolbar that sets the pre-samples share from 0 to 1 and shows it; a click without
// turning opens the pre-samples menu.
class TItemTriggerPreSamplesKnob : public TKxToolbarItem, public TTriggerNextFollower {
  Q_OBJECT
 public:
  explicit TItemTriggerPreSamplesKnob(QObject* owner = nullptr);
  void Bind(IInterface* object) override;
  // The knobs on the toolbars that show the item.
  QList<TSpinButton*> Knobs() const;

 protected:
  QWidget* createWidget(QWidget* parent) override;
  void ObjectGone() override { SetTrigger(nullptr); }
  int TriggerNextChanged(TSettingMask changes) override;

 private:
  void KnobTurned(TSpinButton* knob);
  double FValue = 0.5;
  bool FEnabled = true;
};
