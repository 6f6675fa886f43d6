// SPDX-License-Identifier: GPL-3.0-or-later
//   lumetra-capture-gen sent OUT.bin TRUTH.json SAMPLESPERTICK SEED SAMPLES FRAMETICKS recommended|legacy
//                       [short|enhanced|enhanced1] (FRAMETICKS 0: no pause pulse)
//   lumetra-capture-gen pwm OUT.bin TRUTH.json SAMPLESPERPERIOD SEED SAMPLES [DUTY...] (no duty: random)
//   lumetra-capture-gen pilot OUT.wav TRUTH.json SAMPLERATE FULLSCALE STATE:DUTY:SECONDS[:nodiode]...
//   lumetra-capture-gen quadrature OUT.bin TRUTH.json SAMPLESPERSTEP STEPSPERREV HOMEATSTEP MOVE...

#include "pulse_generator_commands.h"

#include "capture_generator.h"
#include "pilot_capture_generator.h"
#include "pwm_capture_generator.h"
#include "quadrature_capture_generator.h"
#include "sent_capture_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// argc counts the program's name and the command's name, so a command whose last required argument
// is argv[8] passes 9. A true result means the usage went to stderr and the caller has to stop;
// the commands then return 2 before they open a file, while 1 stands for a failed sample file.
bool RefusePulseUsage(int argc, int needed, const char* usage) {
  if (argc >= needed) return false;
  std::fprintf(stderr, "usage: lumetra-capture-gen %s\n", usage);
  return true;
}

}  // namespace

// Makes random frames sized by SEED and SAMPLES or, when argv[9] names a serial format, the 16 or
// 18 frames that carry one fixed message; SEED and SAMPLES have no effect then.
int GenerateSentCommand(int argc, char** argv) {
  if (RefusePulseUsage(argc, 9,
                       "sent OUT.bin TRUTH.json SAMPLESPERTICK SEED SAMPLES FRAMETICKS recommended|legacy "
                       "[short|enhanced|enhanced1]"))
    return 2;
  TSENTLineSpec line;
  line.SamplesPerTick = std::atof(argv[4]);
  line.FrameTicks = std::atoi(argv[7]);
  // Any word other than legacy selects the recommended CRC.
  line.LegacyCrc = std::string(argv[8]) == "legacy";
  const std::string serial = argc > 9 ? argv[9] : "";
  TSENTCapture capture;
  TSENTSerialMessage message;
  if (serial.empty()) {
    capture = RandomSENTCapture(uint32_t(std::strtoul(argv[5], nullptr, 10)), std::atoll(argv[6]), line);
  } else {
    message.Enhanced = serial != "short";
    message.Config1 = serial == "enhanced1";
    // Identifier and value fit the fields of the chosen format: 4 and 8 bits for short (0x6,
    // 0x5C), 8 and 12 for enhanced (0xB7, 0x9A5), 4 and 16 for enhanced1 (0x6, 0xC3A5).
    message.Id = message.Enhanced && !message.Config1 ? 0xB7 : 0x6;
    message.Value = serial == "short" ? 0x5C : message.Config1 ? 0xC3A5 : 0x9A5;
    // SENTSerialFrames also writes the CRC into message, so it has to run before the truth output
    // reads message.Crc; the short message gets 3.
    capture = GenerateSENTCapture(SENTSerialFrames(message, {1, 2, 3, 4, 5, 6}), line);
  }
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "{\"frames\": [";
  for (size_t i = 0; i < capture.Frames.size(); ++i) {
    const TSENTFrameTruth& f = capture.Frames[i];
    // Without the int casts here and below, the stream would print the uint8_t fields as
    // characters instead of numbers.
    truth << (i ? ",\n " : "") << "{\"status\": " << int(f.Frame.Status) << ", \"data\": [";
    for (size_t k = 0; k < f.Frame.Data.size(); ++k) truth << (k ? ", " : "") << int(f.Frame.Data[k]);
    truth << "], \"crc\": " << int(f.Crc) << ", \"first\": " << f.FirstSample << ", \"last\": " << f.LastSample << "}";
  }
  truth << "], \"serial\": [";
  if (!serial.empty())
    truth << "{\"kind\": \"" << (message.Enhanced ? "enhanced" : "short") << "\", \"id\": " << int(message.Id)
          << ", \"value\": " << message.Value << ", \"crc\": " << int(message.Crc) << "}";
  truth << "]}\n";
  return 0;
}

int GeneratePwmCommand(int argc, char** argv) {
  if (RefusePulseUsage(argc, 7, "pwm OUT.bin TRUTH.json SAMPLESPERPERIOD SEED SAMPLES [DUTY...]")) return 2;
  const double period = std::atof(argv[4]);
  TPwmCapture capture;
  if (argc > 7) {
    std::vector<double> duties;
    // Truncated to whole periods: 1000 samples at 300 per period give 3. SEED is not used when
    // duties are given.
    const auto periods = int64_t(std::atoll(argv[6]) / period);
    // The duties repeat in turn: with three of them, period 3 takes argv[7] again.
    for (int64_t i = 0; i < periods; ++i) duties.push_back(std::atof(argv[7 + i % (argc - 7)]));
    // A third of a period stays low before and after the pulses, so the first rising edge is
    // inside the capture. The random branch has no such margin and starts with its first period at
    // sample 0.
    capture = GeneratePwmCapture(period, duties, int64_t(period / 3));
  } else {
    capture = RandomPwmCapture(uint32_t(std::strtoul(argv[5], nullptr, 10)), std::atoll(argv[6]), period);
  }
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Periods.size(); ++i) {
    const TPwmPeriod& p = capture.Periods[i];
    truth << (i ? ",\n " : "") << "{\"first\": " << p.First << ", \"last\": " << p.Last << ", \"duty\": " << p.Duty
          << "}";
  }
  truth << "]\n";
  return 0;
}

int GeneratePilotCommand(int argc, char** argv) {
  if (RefusePulseUsage(argc, 7, "pilot OUT.wav TRUTH.json SAMPLERATE FULLSCALE STATE:DUTY:SECONDS[:nodiode]..."))
    return 2;
  std::vector<TPilotSegment> segments;
  // A field left out stays an empty string, which atof turns into 0, so C:0.5 is a segment of 0
  // seconds. The fourth field has to be exactly nodiode to drop the diode.
  for (int i = 6; i < argc; ++i) {
    std::stringstream in(argv[i]);
    std::string state, duty, seconds, diode;
    std::getline(in, state, ':');
    std::getline(in, duty, ':');
    std::getline(in, seconds, ':');
    std::getline(in, diode, ':');
    if (state.size() != 1 || state[0] < 'A' || state[0] > 'F') {
      std::fprintf(stderr, "lumetra-capture-gen: a state is A to F: %s\n", argv[i]);
      return 2;
    }
    segments.push_back({state[0], std::atof(duty.c_str()), diode == "nodiode", std::atof(seconds.c_str())});
  }
  const TPilotCapture capture = GeneratePilotCapture(segments, std::atof(argv[4]));
  if (!WritePilotWav(argv[2], capture, std::atof(argv[5]))) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  // Segments and SegmentBegins are read with the same index, so the generator has to return one
  // begin per segment. The diode entry is the inverse of DiodeMissing, and the current follows
  // from the duty alone, whatever the state.
  for (size_t i = 0; i < segments.size(); ++i)
    truth << (i ? ",\n " : "") << "{\"state\": \"" << segments[i].State
          << "\", \"diode\": " << (segments[i].DiodeMissing ? "false" : "true")
          << ", \"current\": " << PilotAvailableCurrent(segments[i].Duty) << ", \"first\": " << capture.SegmentBegins[i]
          << "}";
  truth << "]\n";
  return 0;
}

int GenerateQuadratureCommand(int argc, char** argv) {
  if (RefusePulseUsage(argc, 8, "quadrature OUT.bin TRUTH.json SAMPLESPERSTEP STEPSPERREV HOMEATSTEP MOVE..."))
    return 2;
  TQuadratureSpec spec;
  spec.SamplesPerStep = std::atof(argv[4]);
  spec.StepsPerRevolution = std::atoll(argv[5]);
  // Steps are counted from the start of the capture, the idle ones included: with the default 4
  // idle steps, step 4 is the first that moves. A value of -1 gives no home pulse.
  spec.HomeAtStep = std::atoll(argv[6]);
  std::vector<int64_t> moves;
  for (int i = 7; i < argc; ++i) moves.push_back(std::atoll(argv[i]));
  const TQuadratureCapture capture = GenerateQuadratureCapture(moves, spec);
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Changes.size(); ++i)
    truth << (i ? ",\n " : "") << "{\"sample\": " << capture.Changes[i].Sample
          << ", \"position\": " << capture.Changes[i].Position << "}";
  truth << "]\n";
  return 0;
}
