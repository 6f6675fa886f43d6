/*
 * Answers battery queries straight from the library: by handle for an instrument, by handle and
 * serial number for a member of a combined one. The combination folds its members' answers into
 * one. It owns its members and listens to their change events from Add until Extract, passing each
 * change on as its own.
 */
#include "binding/batteries.h"

#include "binding/libkorvex_api.h"

#include <algorithm>

bool TLibKorvexBattery::GetIsAvailable() { return LibKorvex().device_has_battery(FHandle); }
int32_t TLibKorvexBattery::GetCharge() { return LibKorvex().device_get_battery_charge(FHandle); }
int32_t TLibKorvexBattery::GetTimeToEmpty() { return LibKorvex().device_get_battery_time_to_empty(FHandle); }
int32_t TLibKorvexBattery::GetTimeToFull() { return LibKorvex().device_get_battery_time_to_full(FHandle); }
bool TLibKorvexBattery::GetIsCharging() { return LibKorvex().device_is_battery_charging(FHandle); }
bool TLibKorvexBattery::GetIsBatteryChargerConnected() {
  return LibKorvex().device_is_battery_charger_connected(FHandle);
}
bool TLibKorvexBattery::GetIsBroken() { return LibKorvex().device_is_battery_broken(FHandle); }

bool TLibKorvexBatteryEx::GetIsAvailable() { return LibKorvex().device_has_battery_ex(FHandle, FSerialNumber); }
int32_t TLibKorvexBatteryEx::GetCharge() { return LibKorvex().device_get_battery_charge_ex(FHandle, FSerialNumber); }
int32_t TLibKorvexBatteryEx::GetTimeToEmpty() {
  return LibKorvex().device_get_battery_time_to_empty_ex(FHandle, FSerialNumber);
}
int32_t TLibKorvexBatteryEx::GetTimeToFull() {
  return LibKorvex().device_get_battery_time_to_full_ex(FHandle, FSerialNumber);
}
bool TLibKorvexBatteryEx::GetIsCharging() { return LibKorvex().device_is_battery_charging_ex(FHandle, FSerialNumber); }
bool TLibKorvexBatteryEx::GetIsBatteryChargerConnected() {
  return LibKorvex().device_is_battery_charger_connected_ex(FHandle, FSerialNumber);
}
bool TLibKorvexBatteryEx::GetIsBroken() { return LibKorvex().device_is_battery_broken_ex(FHandle, FSerialNumber); }

// Extract unhooks each member's handler before the member dies; going from the back, no entries
// have to move up.
TLibKorvexBatteryCombi::~TLibKorvexBatteryCombi() {
  while (!FBatteries.empty()) Extract(FBatteries.size() - 1);
}

void TLibKorvexBatteryCombi::Add(std::unique_ptr<TLibKorvexBatteryEx> battery) {
  // Hooked up before the move, after which the local pointer is empty.
  battery->OnChanged().Add(this, &TLibKorvexBatteryCombi::MemberChanged);
  FBatteries.push_back(std::move(battery));
}

std::unique_ptr<TLibKorvexBatteryEx> TLibKorvexBatteryCombi::Extract(size_t index) {
  // An index beyond the end gives null and changes nothing, so Remove tolerates it too.
  if (index >= FBatteries.size()) return nullptr;
  std::unique_ptr<TLibKorvexBatteryEx> battery = std::move(FBatteries[index]);
  FBatteries.erase(FBatteries.begin() + std::ptrdiff_t(index));
  // The battery may outlive the combination in the caller's hands, so it must not keep a handler
  // that points here.
  battery->OnChanged().Remove(this, &TLibKorvexBatteryCombi::MemberChanged);
  return battery;
}

void TLibKorvexBatteryCombi::FireChanged() {
  // The base version fires the combination's own event alone. MemberChanged calls that version as
  // well; the virtual one would fire the members again and never end.
  TCustomLibKorvexBattery::FireChanged();
  for (const auto& battery : FBatteries) battery->FireChanged();
}

namespace {
// The value of fold over the members' values; empty for no members.
template <class Get, class Fold>
int32_t Aggregate(const std::vector<std::unique_ptr<TLibKorvexBatteryEx>>& batteries, int32_t empty, Get get,
                  Fold fold) {
  if (batteries.empty()) return empty;
  // The first member starts the fold, so the value for an empty list never mixes with real ones.
  int32_t value = get(*batteries.front());
  for (size_t i = 1; i < batteries.size(); ++i) value = fold(value, get(*batteries[i]));
  return value;
}

template <class Get>
bool AllOf(const std::vector<std::unique_ptr<TLibKorvexBatteryEx>>& batteries, Get get) {
  // std::all_of is true for an empty range, hence the separate test: no members means not charging
  // and no charger.
  return !batteries.empty() && std::all_of(batteries.begin(), batteries.end(), [&](const auto& b) { return get(*b); });
}

constexpr auto kMin = [](int32_t a, int32_t b) { return std::min(a, b); };
constexpr auto kMax = [](int32_t a, int32_t b) { return std::max(a, b); };
}  // namespace

int32_t TLibKorvexBatteryCombi::GetCharge() {
  // The weakest member counts: 80 and 55 give 55. A member with an unknown, negative charge makes
  // the whole result negative, and anything above 100 is cut to 100.
  return std::min(100, Aggregate(
                           FBatteries, 100, [](TLibKorvexBatteryEx& b) { return b.Charge(); }, kMin));
}

int32_t TLibKorvexBatteryCombi::GetTimeToEmpty() {
  // The combination lasts as long as the member that runs out first; one negative, unknown time
  // prevails.
  return Aggregate(
      FBatteries, 0, [](TLibKorvexBatteryEx& b) { return b.TimeToEmpty(); }, kMin);
}

int32_t TLibKorvexBatteryCombi::GetTimeToFull() {
  // Full when the slowest member is full: 20 and 45 minutes give 45. An unknown time shows only if
  // no member has a known one.
  return Aggregate(
      FBatteries, 0, [](TLibKorvexBatteryEx& b) { return b.TimeToFull(); }, kMax);
}

bool TLibKorvexBatteryCombi::GetIsCharging() {
  return AllOf(FBatteries, [](TLibKorvexBatteryEx& b) { return b.IsCharging(); });
}

bool TLibKorvexBatteryCombi::GetIsBatteryChargerConnected() {
  return AllOf(FBatteries, [](TLibKorvexBatteryEx& b) { return b.IsBatteryChargerConnected(); });
}

bool TLibKorvexBatteryCombi::GetIsBroken() {
  // One broken member is enough; without members the answer is false.
  return std::any_of(FBatteries.begin(), FBatteries.end(), [](const auto& b) { return b->IsBroken(); });
}
