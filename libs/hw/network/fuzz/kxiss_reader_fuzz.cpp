// SPDX-License-Identifier: GPL-3.0-or-later
// The KXISS readers on arbitrary payloads: each either reads or throws
// std::out_of_range (a verifier block of a known kind with a state of the
// wrong size throws std::runtime_error). Sample records are also written into
// small stream rings, as the oscilloscope does with streamed data.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "network/device_list_item_kxiss.h"
#include "network/generator_description.h"
#include "network/kxiss_records.h"
#include "network/oscilloscope_description.h"
#include "network/scope_notifications.h"
#include "network/stream_rings.h"
#include "network/verifier_by_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using korvex::hw::DataUnpacker;
  // The instrument's channel count comes from the input too.
  const auto channels = uint16_t(size % 5);
  for (int start = 0; start < 18; ++start) {
    DataUnpacker reader(data, size);
    try {
      switch (start) {
        case 0: {
          korvex::hw::DeviceInfo info;
          korvex::hw::readDeviceInfo(reader, info);
          break;
        }
        case 1: korvex::hw::readTriggerIoInfo(reader); break;
        case 2: reader.readBitVector(); break;
        case 3: reader.readVectorF64(); break;
        case 4: reader.readVersion(true); break;
        case 5: reader.readNested().readString(); break;
        case 6: reader.readBytes(); break;
        case 7: reader.readIdentifier(); break;
        case 9: {
          korvex::hw::OscilloscopeInfo info;
          korvex::hw::readOscilloscopeDescription(reader, info);
          break;
        }
        case 10: {
          korvex::hw::OscilloscopeInfo info;
          korvex::hw::createVerifierFromBlock(reader, info);
          break;
        }
        case 11: {
          const korvex::hw::OscilloscopeInfo info;
          std::deque<korvex::hw::OscilloscopeInfo> members;
          korvex::hw::applyCombination(reader, korvex::hw::createVerifierByKind(0x1000, info), members);
          break;
        }
        case 12: korvex::hw::readDataReady(reader, channels); break;
        case 13: korvex::hw::readTriggered(reader, channels, size % 3); break;
        case 14: korvex::hw::readProbelinkResults(reader, channels); break;
        case 15: {
          korvex::hw::SampleRecordReader records(reader);
          korvex::hw::StreamRings rings(std::vector<bool>(channels, true), std::vector<uint32_t>(channels, 2), 3, 64);
          for (uint16_t j = 0; j < records.recordCount(); ++j) rings.write(j, records.next());
          break;
        }
        case 16: {
          korvex::hw::GeneratorInfo info;
          korvex::hw::readGeneratorDescription(reader, info);
          break;
        }
        case 17: {
          korvex::hw::GeneratorInfo info;
          korvex::hw::createGeneratorVerifierFromBlock(reader, info);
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
