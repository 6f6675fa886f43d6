/*
 * Connects stored files with live devices and signal objects. The lookups walk the shared device
 * list, which the demo routines also add to, so a demo made here is found by the next lookup. A
 * stored instrument is first tried as a simulated model of the hardware library and then built
 * from its description. Signal objects are gathered in a temporary group, because connections can
 * be applied only once the members exist, and are then handed to the caller's list.
 */
#include "main/stored_devices.h"

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "binding/libkorvex_api.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "instruments/demo_hw.h"
#include "main/loading_scope.h"
#include "signals/connection_list.h"
#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_group.h"
#include "signals/signal_registry.h"

namespace {

TDeviceListItemSearcherLibKorvex* LibKorvexSearcher() {
  TComponentListEx<TCustomDeviceListItemSearcher>& searchers = GetDeviceList().Searchers();
  for (int32_t i = 0; i < searchers.Count(); ++i)
    if (auto* searcher = dynamic_cast<TDeviceListItemSearcherLibKorvex*>(searchers.Item(i))) return searcher;
  return nullptr;
}

// A demo device of the hardware library for the product: its oscilloscope opened, and its
// generator too, so that a stored generator finds the one of the same model.
ComPtr<IInstrument> CreateLibraryDemo(uint32_t kind) {
  TDeviceListItemSearcherLibKorvex* searcher = LibKorvexSearcher();
  if (!searcher) return nullptr;
  // Only the low byte of the kind reaches the library: 0x1234 asks for 0x34. A serial number of 0
  // means that no demo was made.
  const uint32_t serial = LibKorvex().devicelist_create_demo_device(kind & 0xFF);
  if (serial == 0) return nullptr;
  ComPtr<IInstrument> instrument;
  for (const TDeviceKind deviceKind : {dkScope, dkGenerator}) {
    // The library's own announcement of the device may still be on its way: the item is made now.
    TCustomDeviceListItem* item = searcher->FindItem(TDeviceListItemSearcherLibKorvex::GetItemPath(serial, deviceKind));
    // An item left from a device that had the serial number before knows nothing of this one.
    if (item && !item->IsOpen() && item->Number != serial) {
      delete item;
      item = nullptr;
    }
    if (!item) item = searcher->AddDevice(serial, deviceKind);
    // The program's openers may have opened it on its arrival already.
    if (!item) continue;
    if (!item->IsOpen() && item->CanOpen()) item->Open();
    // The oscilloscope alone is the result; the generator opened in the second pass is reached
    // through the device list. If the oscilloscope did not open, the result stays null and the
    // caller falls back to the description.
    if (deviceKind == dkScope && item->IsOpen()) instrument = QueryAs<IInstrument>(item->Device().get());
  }
  return instrument;
}

ComPtr<IInstrument> AddDemoToDeviceList(const QString& description) {
  // An empty description adds nothing to the list and gives null, which CreateDemoInstrument
  // passes on as its own failure.
  if (description.isEmpty()) return nullptr;
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(description));
  ComPtr<IInstrument> instrument(static_cast<IInstrument*>(demo.get()));
  GetDeviceList().Items().Add(
      new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), DeviceLocationDemo()));
  return instrument;
}

}  // namespace

std::vector<ComPtr<IInstrument>> GetOpenInstruments() {
  std::vector<ComPtr<IInstrument>> instruments;
  for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)))
    if (ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device.get())) instruments.push_back(instrument);
  return instruments;
}

std::vector<ComPtr<IInterface>> GetOpenFunctionGenerators() {
  std::vector<ComPtr<IInterface>> generators;
  for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkGenerator))) {
    ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(device.get());
    // A device without IFunctionGenerator is still listed, through the pointer the device list
    // gave; GetOpenInstruments drops a device that lacks its interface.
    generators.push_back(generator ? ComPtr<IInterface>(static_cast<IInterface*>(generator.get())) : device);
  }
  return generators;
}

TCustomDeviceListItem* DeviceListItemOf(IInterface* device) {
  if (!device) return nullptr;
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    // Two interface pointers to one object can differ, so identity is asked of SameObject instead
    // of comparing addresses. Closed items are passed over before their device is touched.
    if (item->IsOpen() && SameObject(item->Device().get(), device)) return item;
  }
  return nullptr;
}

ComPtr<IInstrument> CreateDemoInstrument(const TDemoDeviceChunkInfo& info) {
  // The hardware library simulates the models it knows, with their generators; the others are
  // made from their descriptions.
  if (ComPtr<IInstrument> instrument = CreateLibraryDemo(info.dwKind)) return instrument;
  return AddDemoToDeviceList(info.sSettings);
}

ComPtr<IInstrument> CreateDemoScope(int32_t channelCount) {
  if (channelCount <= 0) return nullptr;
  // For 4 channels the description is a "[Scope]" section with the line "ChannelCount=4".
  return AddDemoToDeviceList(QStringLiteral("[Scope]\r\nChannelCount=") + QString::number(channelCount));
}

int32_t LoadObjectsFromIFF(QList<ComPtr<IInterface>>& objects, TIFFStream* stream, PChunkItem parent, uint32_t flags) {
  TLoadingStatus status;
  const ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  TObjectIndicesLoadToLive loadToLive;
  // The update bracket must be closed on both ways out, hence the EndUpdate in the handler before
  // the exception goes on.
  group->BeginUpdate();
  try {
    for (PChunkItem chunk = parent ? parent->pDeeper : nullptr; chunk; chunk = chunk->pLower) {
      if (chunk->sID != iffid::RIFF) continue;
      const TFourChars& type = chunk->sTypeID;
      if (type != iffid::SRC && type != iffid::SINK && type != iffid::MIMO && type != iffid::MSMO) continue;
      const ComPtr<ISignal> signal = AvailableSignals().CreateSignalFromIFFStream(stream, chunk, flags);
      // A failed object is recorded too, since connections count stored positions. With three
      // stored objects of which the second fails, the entries are true, false, true, and stored
      // index 2 belongs to live index 1.
      loadToLive.Add(signal != nullptr);
      if (signal) group->Add(signal.get());
    }
  } catch (...) {
    group->EndUpdate();
    throw;
  }
  group->EndUpdate();
  // Wiring waits until the loop is done, as a connection may name an object stored later than its
  // partner.
  if (PChunkItem list = stream->FindChunkIn(parent, {iffid::CLST})) {
    TMSMOConnectionList connections;
    if (connections.LoadFromIFFStream(*stream, list)) MSMOConnectionListApply(group.get(), connections, loadToLive);
  }
  for (int32_t i = 0; i < group->GetSubObjectCount(); ++i) {
    const ComPtr<IInterface> member = group->GetSubObject(i);
    if (const ComPtr<IMSMO> inner = QueryAs<IMSMO>(member.get())) {
      // Only one level is unpacked: a group inside this group is appended as it is.
      for (int32_t j = 0; j < inner->GetSubObjectCount(); ++j) objects.append(inner->GetSubObject(j));
    } else {
      objects.append(member);
    }
  }
  return 0;
}
