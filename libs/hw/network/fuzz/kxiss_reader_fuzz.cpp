// The KXISS readers on arbitrary payloads: each either reads or throws
// std::out_of_range.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "network/device_list_item_kxiss.h"
#include "network/kxiss_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using korvex::hw::DataUnpacker;
  for (int start = 0; start < 9; ++start) {
    DataUnpacker reader(data, size);
    try {
      switch (start) {
        case 0: { korvex::hw::DeviceInfo info; korvex::hw::readDeviceInfo(reader, info); break; }
        case 1: korvex::hw::readTriggerIoInfo(reader); break;
        case 2: reader.readBitVector(); break;
        case 3: reader.readVectorF64(); break;
        case 4: reader.readVersion(true); break;
        case 5: reader.readNested().readString(); break;
        case 6: reader.readBytes(); break;
        case 7: reader.readIdentifier(); break;
        // A device record as a server lists it; the item needs no server to read it.
        default: korvex::hw::DeviceListItemKXISS(nullptr, reader); break;
      }
    } catch (const std::out_of_range&) {
    }
  }
  return 0;
}
