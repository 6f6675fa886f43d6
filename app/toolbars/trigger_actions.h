#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of a trigger: the instrument's (force, pre-samples, time-outs) and each channel's
// (level, hysteresis, use as source); both offer the trigger properties window. They follow the
// trigger's next settings and write only those.

#include "toolbars/followed_settings.h"
#include "toolbars/instrument_items.h"

class ITrigger;
class TFormAttachement;
class TTriggerTimeOutMemory;

class TCustomActionTrigger : public TKxInstrumentAction {
  Q_OBJECT

 public:
  explicit TCustomActionTrigger(QObject* owner = nullptr);
  ~TCustomActionTrigger() override;
  ITrigger* Trigger() const { return FTrigger.get(); }
  virtual void SetTrigger(ITrigger* value);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetTrigger(nullptr); }

 private:
  ComPtr<ITrigger> FTrigger;
};

class TCustomActionTriggerNext : public TCustomActionTrigger {
  Q_OBJECT

 public:
  explicit TCustomActionTriggerNext(QObject* owner = nullptr);
  ISettings* TriggerNext() const { return FNext.Get(); }
  void SetTrigger(ITrigger* value) override;

 protected:
  virtual void SetTriggerNext(ISettings* settings);
  virtual void TriggerNextChanged(TSettingMask changes) {}
  const TFollowedSettings& Next() const { return FNext; }
  const QString& TracePrefix() const { return FTracePrefix; }
  void Trace(const QString& name) const;
  void TraceValue(const QString& name, const QVariant& value) const;

 private:
  TFollowedSettings FNext;
  QString FTracePrefix;
};

// Steps of a fraction (2^52 = 100 %) to the previous or next multiple of the step; a value
// within 100 counts of a multiple lies on it.
class TCustomActionTriggerNextPercentage : public TCustomActionTriggerNext {
  Q_OBJECT

 public:
  static constexpr int64_t kFullScale = int64_t(1) << 52;
  TCustomActionTriggerNextPercentage(QObject* owner, bool up, TSettingIndex setting, const QString& traceSetting,
                                     int64_t step = 0x666666666666);
  bool Execute() override;

 protected:
  void SetTriggerNext(ISettings* settings) override;
  void TriggerNextChanged(TSettingMask changes) override;

 private:
  bool FUp;
  TSettingIndex FSetting;
  int64_t FStep;
  QString FTraceSetting;
};

class TCustomActionTriggerNextPercentageDown : public TCustomActionTriggerNextPercentage {
  Q_OBJECT
 public:
  TCustomActionTriggerNextPercentageDown(QObject* owner, TSettingIndex setting, const QString& traceSetting,
                                         int64_t step = 0x666666666666)
      : TCustomActionTriggerNextPercentage(owner, false, setting, traceSetting, step) {}
};
class TCustomActionTriggerNextPercentageUp : public TCustomActionTriggerNextPercentage {
  Q_OBJECT
 public:
  TCustomActionTriggerNextPercentageUp(QObject* owner, TSettingIndex setting, const QString& traceSetting,
                                       int64_t step = 0x666666666666)
      : TCustomActionTriggerNextPercentage(owner, true, setting, traceSetting, step) {}
};

class TActionTriggerLevelDown : public TCustomActionTriggerNextPercentageDown {
  Q_OBJECT
 public:
  explicit TActionTriggerLevelDown(QObject* owner = nullptr);
};
class TActionTriggerLevelUp : public TCustomActionTriggerNextPercentageUp {
  Q_OBJECT
 public:
  explicit TActionTriggerLevelUp(QObject* owner = nullptr);
};
class TActionTriggerHysteresisDown : public TCustomActionTriggerNextPercentageDown {
  Q_OBJECT
 public:
  explicit TActionTriggerHysteresisDown(QObject* owner = nullptr);
};
class TActionTriggerHysteresisUp : public TCustomActionTriggerNextPercentageUp {
  Q_OBJECT
 public:
  explicit TActionTriggerHysteresisUp(QObject* owner = nullptr);
};
class TActionTriggerPreSamplesDown : public TCustomActionTriggerNextPercentageDown {
  Q_OBJECT
 public:
  explicit TActionTriggerPreSamplesDown(QObject* owner = nullptr);
};
class TActionTriggerPreSamplesUp : public TCustomActionTriggerNextPercentageUp {
  Q_OBJECT
 public:
  explicit TActionTriggerPreSamplesUp(QObject* owner = nullptr);
};

class TActionTriggerForce : public TCustomActionTriggerNext {
  Q_OBJECT

 public:
  explicit TActionTriggerForce(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void SetTriggerNext(ISettings* settings) override;
  void TriggerNextChanged(TSettingMask changes) override;
};

// Whether the channel takes part in triggering; Alt+n for the channel's number.
class TActionTriggerSource : public TCustomActionTriggerNext {
  Q_OBJECT

 public:
  explicit TActionTriggerSource(QObject* owner = nullptr);
  void SetTrigger(ITrigger* value) override;
  bool Execute() override;

 protected:
  void TriggerNextChanged(TSettingMask changes) override;
};

// A time-out button sets its time-out and remembers the one it replaced; pressed again it
// restores that one. The three buttons of a trigger share one memory.
class TCustomActionTriggerTimeOut : public TCustomActionTriggerNext {
  Q_OBJECT

 public:
  TCustomActionTriggerTimeOut(QObject* owner, int64_t value);
  void SetTrigger(ITrigger* value) override;
  bool Execute() override;

 protected:
  void TriggerNextChanged(TSettingMask changes) override;

 private:
  int64_t FValue;
  TTriggerTimeOutMemory* FTriggerTimeOutMemory = nullptr;
};

class TActionTriggerTimeOut0 : public TCustomActionTriggerTimeOut {
  Q_OBJECT
 public:
  explicit TActionTriggerTimeOut0(QObject* owner = nullptr);
};
class TActionTriggerTimeOut1 : public TCustomActionTriggerTimeOut {
  Q_OBJECT
 public:
  explicit TActionTriggerTimeOut1(QObject* owner = nullptr);
};
class TActionTriggerTimeOutInf : public TCustomActionTriggerTimeOut {
  Q_OBJECT
 public:
  explicit TActionTriggerTimeOutInf(QObject* owner = nullptr);
};

// Checked while a properties window is attached to the trigger, whoever opened or closed it.
class TActionTriggerProperties : public TCustomActionTriggerNext {
  Q_OBJECT

 public:
  explicit TActionTriggerProperties(QObject* owner = nullptr);
  ~TActionTriggerProperties() override;
  bool Execute() override;

 protected:
  void TriggerNextChanged(TSettingMask changes) override;

 private:
  void FormAttachmentChanged(TFormAttachement* attachment);
};
