// The KXISS readers on arbitrary payloads: each either reads or throws
// std::out_of_range (a verifier block of a known kind with a state of the
// wrong size throws std::runtime_error).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "network/device_list_item_kxiss.h"
#include "network/kxiss_records.h"
#include "network/oscilloscope_description.h"
#include "network/verifier_by_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using korvex::hw::DataUnpacker;
  for (int start = 0; start < 12; ++start) {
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
        case 9: { korvex::hw::OscilloscopeInfo info; korvex::hw::readOscilloscopeDescription(reader, info); break; }
        case 10: { korvex::hw::OscilloscopeInfo info; korvex::hw::createVerifierFromBlock(reader, info); break; }
        case 11: {
          const korvex::hw::OscilloscopeInfo info;
          std::deque<korvex::hw::OscilloscopeInfo> members;
          korvex::hw::applyCombination(reader, korvex::hw::createVerifierByKind(0x1000, info), members);
          break;
        }
        // A device record as a server lists it; the item needs no server to read it.
        default: korvex::hw::DeviceListItemKXISS(nullptr, reader); break;
      }
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
