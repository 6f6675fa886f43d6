/*
 * Three groups of scope actions follow one pattern: a base class takes the instrument in
 * SetScopeHW and holds the object it watches, while subclasses refresh themselves in
 * SettingsChanged and act in Execute. The two connection-test bases watch through a
 * TFollowedSettings, whose handler gets a mask of the changed settings. The probe gain base holds
 * an interface pointer instead, and its SettingsChanged gets no mask, so an override has to read
 * the state afresh.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The probe connection test on the toolbars: switching the periodic test, the window of the
// results, each channel's result, and inverting a channel's probe gain.

#include "signals/object_storage_key_mapper.h"
#include "toolbars/followed_settings.h"
#include "toolbars/scope_actions.h"

class IFormState;
class IProbeGainWorkAround;

class TCustomActionInstrumentConnectionTest : public TCustomActionScope {
  Q_OBJECT

 public:
  explicit TCustomActionInstrumentConnectionTest(QObject* owner = nullptr);
  void SetScopeHW(IScopeHW* value) override;

 protected:
  // The body is empty, not pure, so a subclass may ignore changes, and a call made while this base
  // is being constructed ends here.
  virtual void SettingsChanged(TSettingMask changes) {}
  const TFollowedSettings& ConnectionTest() const { return FInstrumentConnectionTest; }
  bool IsDemo() const { return FIsDemo; }
  // The demo instrument has no connection test: it offers a video that shows one.
  void ShowDemoMessage();

 private:
  // Held by value: its destructor calls Set(nullptr), which removes the change handler when the
  // action goes.
  TFollowedSettings FInstrumentConnectionTest;
  bool FIsDemo = false;
};

class TActionInstrumentConnectionTestEnable : public TCustomActionInstrumentConnectionTest {
  Q_OBJECT

 public:
  explicit TActionInstrumentConnectionTestEnable(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void SettingsChanged(TSettingMask changes) override;
};

// The QObject base has to stay first in this list, because Qt's moc requires it under multiple
// inheritance.
class TActionInstrumentConnectionTestWindow : public TCustomActionInstrumentConnectionTest, public ICompanions {
  Q_OBJECT

 public:
  static constexpr const char* kCompanionClassGUID = "{62488A15-F05B-4A22-9C46-5763A722B83A}";
  explicit TActionInstrumentConnectionTestWindow(QObject* owner = nullptr);
  // Defined out of line because IFormState is merely forward-declared here, and releasing
  // FFormState needs the full type.
  ~TActionInstrumentConnectionTestWindow() override;
  bool Execute() override;
  void RegisterCompanions(ICompanionObjectsRegister* ACompanionObjectsRegister) override;
  // A borrowed pointer: FFormState keeps the reference, so it must not be used after this action
  // is gone.
  IFormState* FormState() const { return FFormState.get(); }

 protected:
  void SettingsChanged(TSettingMask changes) override;

 private:
  ComPtr<IFormState> FFormState;
};

class TCustomActionChannelConnectionTest : public TCustomActionScope {
  Q_OBJECT

 public:
  explicit TCustomActionChannelConnectionTest(QObject* owner = nullptr);
  void SetScopeHW(IScopeHW* value) override;

 protected:
  virtual void SettingsChanged(TSettingMask changes) {}
  const TFollowedSettings& ConnectionTest() const { return FChannelConnectionTest; }

 private:
  TFollowedSettings FChannelConnectionTest;
};

// Shows the channel's last result; it does nothing of its own.
class TActionChannelConnection : public TCustomActionChannelConnectionTest {
  Q_OBJECT

 public:
  explicit TActionChannelConnection(QObject* owner = nullptr);
  bool Execute() override { return true; }

 protected:
  void SettingsChanged(TSettingMask changes) override;
};

class TCustomActionScopeProbeSettings : public TCustomActionScope {
  Q_OBJECT

 public:
  explicit TCustomActionScopeProbeSettings(QObject* owner = nullptr);
  ~TCustomActionScopeProbeSettings() override;
  void SetScopeHW(IScopeHW* value) override;

 protected:
  // Pure, so it must not be reached while this class's own constructor or destructor runs.
  virtual void SettingsChanged() = 0;
  IProbeGainWorkAround* ProbeGainWorkAround() const { return FProbeGainWorkAround.get(); }

 private:
  void SetProbeGainWorkAround(IProbeGainWorkAround* value);
  // Being static, it can reach an action just through its arguments.
  static void ProbeGainChanged(void* data, IInterface* sender, IInterface* arg);
  ComPtr<IProbeGainWorkAround> FProbeGainWorkAround;
};

class TActionScopeProbeGainInvert : public TCustomActionScopeProbeSettings {
  Q_OBJECT

 public:
  explicit TActionScopeProbeGainInvert(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void SettingsChanged() override;
};
