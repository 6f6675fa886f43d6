// SPDX-License-Identifier: GPL-3.0-or-later
//   lumetra-capture-gen lin OUT.bin TRUTH.json SAMPLERATE BAUD SEED FRAMES 1|2 [none|parity|checksum|header-only]
//   lumetra-capture-gen dmx512 OUT.bin TRUTH.json SAMPLERATE SEED PACKETS SLOTS (0: random counts)
//   lumetra-capture-gen flexray OUT.bin TRUTH.json SAMPLERATE BITRATE SEED SAMPLES PAYLOAD A|B [crc]
//                       (PAYLOAD -1: random lengths; crc damages the frame CRC of every second frame)

#include "bus_generator_commands.h"

#include "capture_generator.h"
#include "flexray_capture_generator.h"
#include "uart_bus_capture_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The cast to int matters: a stream would print a uint8_t as a character, 65 as "A".
void WriteByteList(std::ofstream& out, const std::vector<uint8_t>& bytes) {
  out << "[";
  for (size_t i = 0; i < bytes.size(); ++i) out << (i ? ", " : "") << int(bytes[i]);
  out << "]";
}

// True means that the usage was printed and the caller has to return 2. The needed count includes
// the program and command names, so 9 stands for seven arguments after the command.
bool RefuseUsage(int argc, int needed, const char* usage) {
  if (argc >= needed) return false;
  std::fprintf(stderr, "usage: lumetra-capture-gen %s\n", usage);
  return true;
}

}  // namespace

int GenerateLinCommand(int argc, char** argv) {
  if (RefuseUsage(argc, 9, "lin OUT.bin TRUTH.json SAMPLERATE BAUD SEED FRAMES 1|2 [none|parity|checksum|header-only]"))
    return 2;
  const std::string variant = argc > 9 ? argv[9] : "none";
  // A word that is none of the three known ones selects no fault; it is not refused.
  const TLinFault fault = variant == "parity"        ? TLinFault::WrongParity
                          : variant == "checksum"    ? TLinFault::WrongChecksum
                          : variant == "header-only" ? TLinFault::HeaderOnly
                                                     : TLinFault::None;
  // The third argument is samples per bit: 1000000 over 20000 baud gives 50. Only the exact text
  // "2" turns on the flag before the fault.
  const TLinCapture capture =
      RandomLinCapture(uint32_t(std::strtoul(argv[6], nullptr, 10)), std::atoi(argv[7]),
                       std::atof(argv[4]) / std::atof(argv[5]), std::string(argv[8]) == "2", fault);
  // Samples go first, so that a failure here leaves an existing truth file untouched.
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Frames.size(); ++i) {
    const TLinTruth& t = capture.Frames[i];
    // A frame with only a header has no response on the line, so its data is listed as empty and
    // its checksum as 0, whatever its specification holds.
    const bool headerOnly = t.Frame.Fault == TLinFault::HeaderOnly;
    truth << (i ? ",\n " : "") << "{\"pid\": " << int(t.Pid) << ", \"data\": ";
    WriteByteList(truth, headerOnly ? std::vector<uint8_t>{} : t.Frame.Data);
    // The error flags come from the fault of each frame. Identifiers 0x3C and 0x3D are reported as
    // not enhanced even when the frame asks for it, because LIN's diagnostic frames use the
    // classic checksum.
    truth << ", \"checksum\": " << (headerOnly ? 0 : int(t.Checksum))
          << ", \"checksum_error\": " << (t.Frame.Fault == TLinFault::WrongChecksum ? "true" : "false")
          << ", \"parity_error\": " << (t.Frame.Fault == TLinFault::WrongParity ? "true" : "false")
          << ", \"enhanced\": " << (t.Frame.Enhanced && t.Frame.Id != 0x3C && t.Frame.Id != 0x3D ? "true" : "false")
          << ", \"first\": " << t.FirstSample << "}";
  }
  truth << "]\n";
  return 0;
}

int GenerateDmx512Command(int argc, char** argv) {
  if (RefuseUsage(argc, 8, "dmx512 OUT.bin TRUTH.json SAMPLERATE SEED PACKETS SLOTS")) return 2;
  // Takes the sample rate itself, not a ratio as the LIN and FlexRay commands do, since the
  // command line gives no bit rate. The arguments are passed in another order than they are typed.
  const TDmx512Capture capture = RandomDmx512Capture(uint32_t(std::strtoul(argv[5], nullptr, 10)), std::atoi(argv[6]),
                                                     std::atof(argv[4]), std::atoi(argv[7]));
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Packets.size(); ++i) {
    const TDmx512Truth& t = capture.Packets[i];
    truth << (i ? ",\n " : "") << "{\"start\": " << int(t.Packet.StartCode) << ", \"slots\": ";
    WriteByteList(truth, t.Packet.Slots);
    truth << ", \"first\": " << t.FirstSample << "}";
  }
  truth << "]\n";
  return 0;
}

int GenerateFlexRayCommand(int argc, char** argv) {
  if (RefuseUsage(argc, 10, "flexray OUT.bin TRUTH.json SAMPLERATE BITRATE SEED SAMPLES PAYLOAD A|B [crc]")) return 2;
  // Not const, because the crc variant below replaces the whole capture. Only the exact text "B"
  // selects channel B.
  TFlexRayCapture capture =
      RandomFlexRayCapture(uint32_t(std::strtoul(argv[6], nullptr, 10)), std::atoll(argv[7]),
                           std::atof(argv[4]) / std::atof(argv[5]), std::atoi(argv[8]), std::string(argv[9]) == "B");
  if (argc > 10 && std::string(argv[10]) == "crc") {
    // The fault has to be set in the specifications and the frames encoded again, as changing a
    // finished capture's fault would leave its samples and CRC values as they were. Odd indexes
    // are damaged, so of five frames the second and fourth.
    std::vector<TFlexRayFrameSpec> frames;
    for (size_t i = 0; i < capture.Frames.size(); ++i) {
      frames.push_back(capture.Frames[i].Frame);
      if (i % 2 == 1) frames.back().Fault = TFlexRayFault::FrameCrc;
    }
    // Uses the same ratio as the first encoding, so the bit timing stays the same.
    capture = GenerateFlexRayCapture(frames, std::atof(argv[4]) / std::atof(argv[5]));
  }
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Frames.size(); ++i) {
    const TFlexRayTruth& t = capture.Frames[i];
    truth << (i ? ",\n " : "") << "{\"id\": " << t.Frame.FrameId << ", \"cycle\": " << int(t.Frame.Cycle)
          << ", \"data\": ";
    WriteByteList(truth, t.Frame.Payload);
    // For a damaged frame "fcrc" is the value sent on the wire, not the correct one; "crc_error"
    // tells them apart.
    truth << ", \"hcrc\": " << t.HeaderCrc << ", \"fcrc\": " << t.FrameCrc
          << ", \"crc_error\": " << (t.Frame.Fault == TFlexRayFault::FrameCrc ? "true" : "false")
          << ", \"first\": " << t.FirstSample << "}";
  }
  truth << "]\n";
  return 0;
}
