// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-capture-gen: writes a logic capture and its ground truth for the decoder tests.
//   lumetra-capture-gen can OUT.bin TRUTH.json SAMPLERATE BITRATE SEED FRAMES [none|crc|ack|stuff]
//                       [remote-dlc0]
//   lumetra-capture-gen uart OUT.bin TRUTH.json SAMPLERATE BAUD SEED SAMPLES DATABITS
//                       none|odd|even|mark|space STOPBITS lsb-first|msb-first BAUDERROR MAXGAPBITS
//                       [breaks]
//   lumetra-capture-gen i2c|spi ...: the two-line buses (bus_capture_commands.h)
//   lumetra-capture-gen sent|pwm|pilot|quadrature ...: the pulse-coded signals (pulse_generator_commands.h)
// Every second frame gets the fault. remote-dlc0 sends remote frames with length code 0, which
// sigrok-cli 0.7.2 can read (it takes data bytes after any other code).

#include "bus_capture_commands.h"
#include "bus_generator_commands.h"
#include "capture_generator.h"
#include "pulse_generator_commands.h"
#include "uart_capture_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Writes the capture first and the truth second, as a JSON array with one object per word. Returns
// 0 when done, 1 when the capture can't be written and 2 when arguments are missing.
int GenerateUart(int argc, char** argv) {
  // Program name, "uart" and twelve required arguments make 14, so argv[13] is the last index that
  // may be read without a further check.
  if (argc < 14) {
    std::fprintf(stderr,
                 "usage: lumetra-capture-gen uart OUT.bin TRUTH.json SAMPLERATE BAUD SEED SAMPLES DATABITS "
                 "PARITY STOPBITS ORDER BAUDERROR MAXGAPBITS [breaks]\n");
    return 2;
  }
  const std::string parity = argv[9];
  TUartFormat format;
  format.DataBits = std::atoi(argv[8]);
  // Any word that isn't one of these four, "none" included, selects no parity and raises no error.
  format.Parity = parity == "odd"     ? TUartParity::Odd
                  : parity == "even"  ? TUartParity::Even
                  : parity == "mark"  ? TUartParity::Mark
                  : parity == "space" ? TUartParity::Space
                                      : TUartParity::None;
  format.StopBits = std::atof(argv[10]);
  format.MsbFirst = std::string(argv[11]) == "msb-first";
  const bool breaks = argc > 14 && std::string(argv[14]) == "breaks";
  // The quotient is samples per bit and may be fractional: 1000000 / 115200 gives about 8.68. The
  // last arguments don't follow the command line's order: MAXGAPBITS (argv[13]) goes before the
  // breaks flag and BAUDERROR (argv[12]) after it.
  const TUartCapture capture = RandomUartCapture(uint32_t(std::strtoul(argv[6], nullptr, 10)), std::atoll(argv[7]),
                                                 std::atof(argv[4]) / std::atof(argv[5]), format, std::atof(argv[13]),
                                                 breaks, std::atof(argv[12]));
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Words.size(); ++i) {
    const TUartTruth& w = capture.Words[i];
    // The separator precedes every object but the first, so a capture without words still gives a
    // valid empty array.
    truth << (i ? ",\n " : "") << "{\"value\": " << w.Value << ", \"break\": " << (w.Break ? "true" : "false")
          << ", \"parity_error\": " << (w.ParityError ? "true" : "false") << ", \"first\": " << w.FirstSample
          << ", \"last\": " << w.LastSample << "}";
  }
  truth << "]\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // These commands are picked before the CAN argument check because they check their own counts.
  // Each gets the whole argv, so its indices also count from the program name.
  if (argc > 1 && std::string(argv[1]) == "uart") return GenerateUart(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "i2c") return GenerateI2CCaptureCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "spi") return GenerateSpiCaptureCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "lin") return GenerateLinCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "dmx512") return GenerateDmx512Command(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "flexray") return GenerateFlexRayCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "sent") return GenerateSentCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "pwm") return GeneratePwmCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "pilot") return GeneratePilotCommand(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "quadrature") return GenerateQuadratureCommand(argc, argv);
  // An unknown command ends here too, with the CAN usage and exit code 2. Testing argc first keeps
  // argv[1] from being read when it is absent.
  if (argc < 8 || std::string(argv[1]) != "can") {
    std::fprintf(stderr,
                 "usage: lumetra-capture-gen can OUT.bin TRUTH.json SAMPLERATE BITRATE SEED FRAMES "
                 "[none|crc|ack|stuff] [remote-dlc0]\n");
    return 2;
  }
  const double rate = std::atof(argv[4]), bitRate = std::atof(argv[5]);
  std::mt19937 random(uint32_t(std::strtoul(argv[6], nullptr, 10)));
  std::vector<TCanFrameSpec> frames = RandomCanFrames(random, std::atoi(argv[7]));
  if (argc > 8) {
    const std::string variant = argv[8];
    const TCanFault fault = variant == "crc"     ? TCanFault::WrongCrcBit
                            : variant == "ack"   ? TCanFault::RecessiveAck
                            : variant == "stuff" ? TCanFault::StuffViolation
                                                 : TCanFault::None;
    // Starts at index 1, so of five frames those at 1 and 3 get the fault. It is set after the
    // random frames are drawn, so one seed gives the same frames for every variant.
    for (size_t i = 1; i < frames.size(); i += 2) frames[i].Fault = fault;
  }
  // The flag is read only as the ninth argument, so a fault word, if only "none", has to come
  // before it. The length codes must change before the capture is generated, so that samples and
  // truth agree.
  if (argc > 9 && std::string(argv[9]) == "remote-dlc0")
    for (TCanFrameSpec& f : frames)
      if (f.Remote) f.Dlc = 0;
  const TCanCapture capture = GenerateCanCapture(frames, rate / bitRate);
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream(argv[3]) << CanTruthJson(capture);
  return 0;
}
