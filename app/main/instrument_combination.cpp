/*
 * Turns groups of instruments into combined ones, trying the hardware library first and the
 * application's own TCombiHW second. Each group is hidden, traced by name, sorted by number and
 * then combined. Only the TCombiHW results are returned, while a library combination is reached
 * through the device list.
 */
#include "main/instrument_combination.h"

#include "binding/combi_hw.h"
#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_list_searcher.h"
#include "binding/libkorvex_api.h"
#include "core/objects/kx_object.h"
#include "coregui/uibase/usage_trace.h"
#include "main/instrument_arrival.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QStringList>

#include <utility>

namespace {

uint32_t NumberOf(const ComPtr<IInterface>& instrument) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(instrument.get());
  // An object without a number interface counts as 0 and so sorts to the front.
  return object ? object->GetNumber() : 0;
}

// Exchanges neighbours until a pass exchanges nothing: equal numbers keep their order.
void SortBySerialNumber(TInstrumentList& group) {
  // Numbers 30, 10, 20 become 10, 20, 30 in the first pass; the second exchanges nothing and ends
  // the loop.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t i = 1; i < group.size(); ++i)
      if (NumberOf(group[i - 1]) > NumberOf(group[i])) {
        std::swap(group[i - 1], group[i]);
        exchanged = true;
      }
  }
}

}  // namespace

bool TryCombineInHardwareLibrary(const TInstrumentList& group) {
  std::vector<korvex_hw_handle> handles;
  for (const ComPtr<IInterface>& member : group) {
    const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(member.get());
    // A single member that is no library device settles it before the library is called, so
    // nothing has to be undone.
    if (!device) return false;
    handles.push_back(device->Handle());
  }
  const uint32_t serialNumber = LibKorvex().devicelist_create_combined_device(handles.data(), uint32_t(handles.size()));
  // The library answers 0 when it made no device; the caller then combines the group itself.
  if (serialNumber == 0) return false;
  TDeviceListItemLibKorvex* item = CreateLibKorvexDeviceListItem(serialNumber, dkScope, QString());
  item->Open();
  GetDeviceList().Items().Add(item);
  return true;
}

std::vector<ComPtr<IInstrument>> CreateCombinedInstruments(TLMSMainForm&, std::vector<TInstrumentList>& groups) {
  std::vector<ComPtr<IInstrument>> combinations;
  for (TInstrumentList& group : groups) {
    for (const ComPtr<IInterface>& member : group)
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(member.get())) hide->HideNotify();
    QStringList names;
    for (const ComPtr<IInterface>& member : group) names << InstrumentShortName(member.get());
    TUsageStatistics::Trace(QStringLiteral("CreateCombiInstrument(") + names.join(u',') + u')');
    SortBySerialNumber(group);
    // The handles go to the library in sorted order, so the sort has to come before this call.
    if (TryCombineInHardwareLibrary(group)) continue;
    const ComPtr<TCombiHW> combination(NewObject<TCombiHW>());
    combination->AddMultiple(group);
    const ComPtr<IInstrument> instrument(static_cast<IInstrument*>(combination.get()));
    // A combination without channels is neither listed nor returned; its last reference ends here.
    if (instrument->GetChannelCount() == 0) continue;
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), nullptr));
    combinations.push_back(instrument);
  }
  return combinations;
}

void CombineCoupledInstruments(TLMSMainForm& form) {
  std::vector<TInstrumentList> groups = FindCombinableInstruments(CombiTypeBit(ctI2CCoupler));
  CreateCombinedInstruments(form, groups);
}
