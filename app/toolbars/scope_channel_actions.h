#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a channel's toolbar does with the channel as a source, the settings window of an
// instrument or channel, and the automatic setup of an instrument.

#include "signals/object_storage_key_mapper.h"
#include "toolbars/scope_actions.h"

class TAutoSetup;

// Shown for channels that are sources (and unbound in the customizer).
class TCustomActionScopeChannelSource : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  using TCustomActionScopeNext::TCustomActionScopeNext;
  void SetScopeHW(IScopeHW* value) override;
};

class TActionScopeDisconnectAll : public TCustomActionScopeChannelSource {
  Q_OBJECT

 public:
  explicit TActionScopeDisconnectAll(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void ScopeHWNextChanged(TSettingMask changes) override;
};

// A new meter on the channel, in the list of live objects. A meter that cannot be finished is
// taken apart again and the user is told why.
class TActionScopeCreateMeter : public TCustomActionScopeChannelSource {
  Q_OBJECT

 public:
  explicit TActionScopeCreateMeter(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void ScopeHWNextChanged(TSettingMask changes) override;
};

class TActionScopeShowSettingsWindow : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  explicit TActionScopeShowSettingsWindow(QObject* owner = nullptr);
  void SetScopeHW(IScopeHW* value) override;
  bool Execute() override;
};

// A click opens the auto setup's settings window; Q starts one automatic setup, Ctrl+Q a
// continuous one, and either key stops a running one. The button is checked while it runs.
class TActionScopeAutoSetup : public TCustomActionScopeNext, public ICompanions {
  Q_OBJECT

 public:
  static constexpr const char* kCompanionClassGUID = "{78C1F1BF-AB9B-4050-9F34-38FB24DE9152}";
  explicit TActionScopeAutoSetup(QObject* owner = nullptr);
  ~TActionScopeAutoSetup() override;
  void SetScopeHW(IScopeHW* value) override;
  bool Execute() override;
  TAutoSetup& AutoSetup() const { return *FAutoSetup; }
  void RegisterCompanions(ICompanionObjectsRegister* ACompanionObjectsRegister) override;

 private:
  ComPtr<TAutoSetup> FAutoSetup;
};
