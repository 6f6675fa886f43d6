/*
 * Gathers the open library scopes, or those of a given list, whose product ID appears in a small
 * table, and returns them as one group. A candidate must answer as both ILibKorvexDevice and
 * IInstrument before its product is looked up.
 */
#include "binding/libkorvex_combinable_groups.h"

#include "instruments/custom_hw.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kCombinableProducts[] = {13, 15, 20};

bool IsCombinableProduct(IInstrument* instrument) {
  // The product ID is kept in the device record's kind.
  const auto* hw = dynamic_cast<TCustomHW*>(instrument);
  if (!hw) return false;
  const uint32_t product = hw->DeviceInfo().DeviceBase.dwKind;
  return std::find(std::begin(kCombinableProducts), std::end(kCombinableProducts), product) !=
         std::end(kCombinableProducts);
}

}  // namespace

std::vector<TInstrumentGroup> GetLibKorvexCombinableGroups(const std::vector<ComPtr<IInterface>>* instruments) {
  // Null selects the open scopes of the device list, while an empty list is a request of its own
  // and gives no group.
  const std::vector<ComPtr<IInterface>> candidates =
      instruments ? *instruments : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));
  TInstrumentGroup group;
  for (const ComPtr<IInterface>& candidate : candidates) {
    if (!QueryAs<ILibKorvexDevice>(candidate.get())) continue;
    const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(candidate.get());
    if (instrument && IsCombinableProduct(instrument.get())) group.push_back(instrument);
  }
  std::vector<TInstrumentGroup> result;
  // One match alone gives an empty result; three matches give one group of three.
  if (group.size() > 1) result.push_back(std::move(group));
  return result;
}
