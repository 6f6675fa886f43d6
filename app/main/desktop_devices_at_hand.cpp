#include "main/desktop_devices_at_hand.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "instruments/demo_hw.h"
#include "main/demo_device_info.h"
#include "main/desktop_device_matching.h"
#include "main/loading_scope.h"
#include "signals/devices/device_list.h"
#include "sinks/files/iff_path.h"

#include <exception>
#include <set>

namespace {

bool Listed(TDeviceKind kind, uint32_t number) {
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (const TCustomDeviceListItem* item = items.Item(i);
        item->Number == number && (item->Kinds & DeviceKindBit(kind)))
      return true;
  return false;
}

// demoNumbers: the serial numbers of the stored library demos so far. A library demo's generator
// is stored under its instrument's number without the demo's mark, and the load makes it anew
// with its instrument.
bool ContainersAtHand(TIFFStream* stream, PChunkItem parent, const TFourChars& type, TDeviceKind kind,
                      std::set<uint32_t>& demoNumbers) {
  for (const PChunkItem chunk : FindIFFChunks(parent, {iffid::RIFF, type}, 1)) {
    TDemoDeviceChunkInfo entry;
    ReadDemoDeviceChunkInfo(stream, chunk, entry);
    if (entry.bDemo) {
      demoNumbers.insert(entry.dwNumber);
      continue;
    }
    // The application's own demo instrument stores its class, and every load makes it anew.
    if (TIFFHelper(stream, chunk).ReadGUID(iffid::CLID, QUuid()) == TDemoHW::kClassGUID) continue;
    if (kind == dkGenerator && entry.dwNumber != 0 && demoNumbers.contains(entry.dwNumber)) continue;
    if (entry.dwKind == kCombinedDeviceKind) {
      if (!ContainersAtHand(stream, chunk, iffid::INST, kind, demoNumbers)) return false;
      continue;
    }
    // Without a serial number the load pairs the entry by model or channel count, which a
    // network instrument may fit best.
    if (entry.dwNumber == 0 || !Listed(kind, entry.dwNumber)) return false;
  }
  return true;
}

}  // namespace

bool DesktopDevicesAtHand(const QString& fileName) {
  try {
    const ComPtr<TIFFStream> file = OpenIFFFile(fileName);
    const PChunkItem desk = file && file->Root() ? file->Root()->pDeeper : nullptr;
    if (!IsContainer(desk, iffid::DESK)) return false;
    std::set<uint32_t> demoNumbers;
    return ContainersAtHand(file.get(), desk, iffid::INST, dkScope, demoNumbers) &&
           ContainersAtHand(file.get(), desk, iffid::AWG, dkGenerator, demoNumbers);
  } catch (const std::exception&) {
    // The load itself reports what is wrong with the file; it gains nothing by coming early.
    return false;
  }
}
