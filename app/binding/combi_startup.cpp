/*
 * Turns groups of matching instruments into combined ones, on request or automatically when the
 * configuration allows it. The members of a group are asked to hide, sorted by number and offered
 * to the library first. If it declines, an installed factory builds the combination, or the
 * application's own class when there is none. Combinations made by the library appear through the
 * refreshed device list and not in the returned vector.
 */
#include "binding/combi_startup.h"

#include "binding/combi_hw.h"
#include "binding/device_list_item_unknown_origin.h"
#include "binding/libkorvex_api.h"
#include "core/objects/kx_object.h"
#include "core/resources/app_ini.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <algorithm>

namespace {

const QString kSectionInstrument = QStringLiteral("Instrument");
const QString kKeyAutoCreate = QStringLiteral("Auto create combi instruments");

// A local static is constructed on first use, so a factory can be installed at any point of
// program start.
TCombinationFactory& CombinationFactory() {
  static TCombinationFactory factory;
  return factory;
}

// Instruments without a number count as 0 and sort to the front.
uint32_t NumberOf(const ComPtr<IInterface>& instrument) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(instrument.get());
  return object ? object->GetNumber() : 0;
}

// True when the library made one instrument of the group; it then lists it itself.
bool CombineInLibrary(const TInstrumentList& group) {
  std::vector<korvex_hw_handle> handles;
  for (const ComPtr<IInterface>& member : group) {
    const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(member.get());
    // One member without a library handle rules out the library for the whole group.
    if (!device) return false;
    handles.push_back(device->Handle());
  }
  if (LibKorvex().devicelist_create_combined_device(handles.data(), uint32_t(handles.size())) == 0) return false;
  GetDeviceList().Update(true);
  return true;
}

// The application's combination of a group; kept in the device list when it has channels.
ComPtr<IInstrument> MakeCombiHW(TInstrumentList& group) {
  const ComPtr<TCombiHW> combination(NewObject<TCombiHW>());
  combination->AddMultiple(group);
  const ComPtr<IInstrument> instrument(static_cast<IInstrument*>(combination.get()));
  // A combination without channels is not listed, and the caller drops it as well.
  if (instrument->GetChannelCount() > 0)
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), nullptr));
  return instrument;
}

}  // namespace

void SetCombinationFactory(TCombinationFactory factory) { CombinationFactory() = std::move(factory); }

std::vector<ComPtr<IInstrument>> CreateCombinedInstruments(TCombiTypes ATypes, const TInstrumentList* instruments) {
  std::vector<ComPtr<IInstrument>> combinations;
  for (TInstrumentList& group : FindCombinableInstruments(ATypes, instruments)) {
    // Whoever shows a member lets it go: it is measured through the combination from now on.
    for (const ComPtr<IInterface>& member : group)
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(member.get())) hide->HideNotify();
    // Has to happen before combining, because the members are handed over in this order. Equal
    // numbers keep the order in which they were found.
    std::stable_sort(group.begin(), group.end(), [](const ComPtr<IInterface>& a, const ComPtr<IInterface>& b) {
      return NumberOf(a) < NumberOf(b);
    });
    if (CombineInLibrary(group)) continue;
    const ComPtr<IInstrument> combination = CombinationFactory() ? CombinationFactory()(group) : MakeCombiHW(group);
    if (combination && combination->GetChannelCount() > 0) combinations.push_back(combination);
  }
  return combinations;
}

std::vector<ComPtr<IInstrument>> AutoCreateCombiInstruments() {
  bool enabled = true;
  {
    // The inner scope ends the ini access before any instruments are created.
    TAppIniAccess ini;
    enabled = ini->ReadBool(kSectionInstrument, kKeyAutoCreate, true);
  }
  if (!enabled) return {};
  return CreateCombinedInstruments(CombiTypeBit(ctI2CCoupler));
}
