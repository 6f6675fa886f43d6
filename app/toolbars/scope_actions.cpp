/*
 * Base classes that tie an action to an instrument or channel and its settings. Bind checks the
 * object and calls the virtual SetScopeHW; each level calls its parent's first and then passes its
 * own settings to a follower, which reports changes through ScopeHWNextChanged or
 * ScopeHWCurrentChanged.
 */
#include "toolbars/scope_actions.h"

#include "coregui/uibase/usage_trace.h"
#include "signals/settings/scope_settings.h"

TCustomActionScope::TCustomActionScope(QObject* owner) : TKxInstrumentAction(owner) {}

TCustomActionScope::~TCustomActionScope() = default;

void TCustomActionScope::SetScopeHW(IScopeHW* value) { FScopeHW = value; }

void TCustomActionScope::Bind(IInterface* object) {
  const ComPtr<IScopeHW> scope = QueryAs<IScopeHW>(object);
  // Null is allowed and unbinds. The check comes before any change, so a refused object leaves the
  // action as it was.
  if (object && !scope) throw std::invalid_argument("not an instrument or channel");
  TKxInstrumentAction::Bind(object);
  SetScopeHW(scope.get());
}

void TCustomActionScope::Trace(const QString& prefix, const QString& name) const {
  // An empty prefix turns tracing off for the action.
  if (!prefix.isEmpty()) TUsageStatistics::Trace(prefix + name);
}

void TCustomActionScope::TraceValue(const QString& prefix, const QString& name, const QVariant& value) const {
  if (!prefix.isEmpty()) TUsageStatistics::TraceValue(prefix + name, value);
}

TCustomActionScopeNext::TCustomActionScopeNext(QObject* owner)
    : TCustomActionScope(owner), FNext([this](TSettingMask changes) { ScopeHWNextChanged(changes); }) {}

void TCustomActionScopeNext::SetScopeHW(IScopeHW* value) {
  TCustomActionScope::SetScopeHW(value);
  SetScopeHWNext(value ? value->GetNext().get() : nullptr);
}

void TCustomActionScopeNext::SetScopeHWNext(ISettings* settings) {
  // The prefix is worked out again only when the follower reports that it took the settings.
  if (!FNext.Set(settings)) return;
  FTracePrefix = ActionTracePrefix(settings);
}

TCustomActionScopeCurrentNext::TCustomActionScopeCurrentNext(QObject* owner)
    : TCustomActionScopeNext(owner), FCurrent([this](TSettingMask changes) { ScopeHWCurrentChanged(changes); }) {}

void TCustomActionScopeCurrentNext::SetScopeHW(IScopeHW* value) {
  TCustomActionScopeNext::SetScopeHW(value);
  // By now the object and its next settings are already the new ones.
  SetScopeHWCurrent(value ? value->GetCurrent().get() : nullptr);
}

bool NativelySupports(const TFollowedSettings& settings, std::initializer_list<TSettingIndex> readable,
                      std::initializer_list<TSettingIndex> writable) {
  if (!settings.Get()) return true;
  // One setting that fails is enough for false; empty lists give true.
  for (TSettingIndex s : readable)
    if (!settings.NativeReadable(s)) return false;
  for (TSettingIndex s : writable)
    if (!settings.NativeWritable(s)) return false;
  return true;
}
