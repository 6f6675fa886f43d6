#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of an instrument or one of its channels. Each follows the next settings (and the
// start buttons also the current ones) of its object, shows their state at once and writes only
// the next settings. Unbound, as the toolbar customizer makes them, they are visible, enabled
// and do nothing.

#include "toolbars/followed_settings.h"
#include "toolbars/instrument_items.h"

class IScopeHW;

class TCustomActionScope : public TKxInstrumentAction {
  Q_OBJECT

 public:
  explicit TCustomActionScope(QObject* owner = nullptr);
  ~TCustomActionScope() override;

  IScopeHW* ScopeHW() const { return FScopeHW.get(); }
  virtual void SetScopeHW(IScopeHW* value);
  void Bind(IInterface* object) override;

 protected:
  void ObjectGone() override { SetScopeHW(nullptr); }
  // The action's trace: its prefix followed by the name, as a plain trace or with a value.
  void Trace(const QString& prefix, const QString& name) const;
  void TraceValue(const QString& prefix, const QString& name, const QVariant& value) const;

 private:
  ComPtr<IScopeHW> FScopeHW;
};

class TCustomActionScopeNext : public TCustomActionScope {
  Q_OBJECT

 public:
  explicit TCustomActionScopeNext(QObject* owner = nullptr);
  ISettings* ScopeHWNext() const { return FNext.Get(); }
  void SetScopeHW(IScopeHW* value) override;

 protected:
  // Classes that decide their visibility set it here from the new settings' native masks.
  virtual void SetScopeHWNext(ISettings* settings);
  virtual void ScopeHWNextChanged(TSettingMask changes) {}
  const TFollowedSettings& Next() const { return FNext; }
  const QString& TracePrefix() const { return FTracePrefix; }
  void Trace(const QString& name) const { TCustomActionScope::Trace(FTracePrefix, name); }
  void TraceValue(const QString& name, const QVariant& value) const {
    TCustomActionScope::TraceValue(FTracePrefix, name, value);
  }

 private:
  TFollowedSettings FNext;
  QString FTracePrefix;
};

class TCustomActionScopeCurrentNext : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  explicit TCustomActionScopeCurrentNext(QObject* owner = nullptr);
  ISettings* ScopeHWCurrent() const { return FCurrent.Get(); }
  void SetScopeHW(IScopeHW* value) override;

 protected:
  virtual void SetScopeHWCurrent(ISettings* settings) { FCurrent.Set(settings); }
  virtual void ScopeHWCurrentChanged(TSettingMask changes) {}
  const TFollowedSettings& Current() const { return FCurrent; }
  TFollowedSettings& CurrentFollower() { return FCurrent; }

 private:
  TFollowedSettings FCurrent;
};

// Visible when the object's next settings natively read all of readable and write all of
// writable; actions without settings stay visible.
bool NativelySupports(const TFollowedSettings& settings, std::initializer_list<TSettingIndex> readable,
                      std::initializer_list<TSettingIndex> writable);
