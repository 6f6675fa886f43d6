// The KXISS readers on arbitrary payloads: each either reads or throws
// std::out_of_range.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "network/kxiss_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using korvex::hw::DataUnpacker;
  for (int start = 0; start < 8; ++start) {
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
        default: reader.readIdentifier(); break;
      }
    } catch (const std::out_of_range&) {
    }
  }
  return 0;
}
