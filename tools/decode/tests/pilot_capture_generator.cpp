/*
 * Synthesizes a control pilot signal, as used for charging electric vehicles, and stores it as a
 * WAV file. Each segment's state letter gives the high voltage, its duty the share of each 1 ms
 * period spent there. The volts collect in one capture, which the writer then scales to a
 * full-scale voltage. The duty-to-current conversion stands apart from this path.
 */
#include "pilot_capture_generator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kPilotPeriod = 1e-3;  // seconds
constexpr double kPilotNegative = -12;

// Copies the value in the host's byte order; WAV fields are little-endian, so this relies on a
// little-endian host. Callers name T to fix the field's width.
template <class T>
void PutWavField(std::vector<uint8_t>& AOut, T AValue) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &AValue, sizeof(T));
  AOut.insert(AOut.end(), bytes, bytes + sizeof(T));
}

}  // namespace

double PilotStateLevel(char AState) {
  switch (AState) {
    case 'A': return 12;
    case 'B': return 9;
    case 'C': return 6;
    case 'D': return 3;
    case 'E': return 0;
    default: return -12;
  }
}

// Takes the duty as a fraction and gives amperes: 0.5 gives 30, 0.9 gives 65. The 0.96 test must
// precede the 0.85 one, or the slope would run on past 80.
double PilotAvailableCurrent(double ADuty) {
  if (ADuty < 0.1 || ADuty > 0.97) return 0;
  if (ADuty >= 0.96) return 80;
  if (ADuty > 0.85) return (ADuty - 0.64) * 250;
  return ADuty * 60;
}

TPilotCapture GeneratePilotCapture(const std::vector<TPilotSegment>& ASegments, double ASampleRate) {
  TPilotCapture capture;
  capture.SampleRate = ASampleRate;
  const double periodSamples = kPilotPeriod * ASampleRate;
  for (const TPilotSegment& s : ASegments) {
    capture.SegmentBegins.push_back(int64_t(capture.Volts.size()));
    const double high = PilotStateLevel(s.State);
    const bool pwm = s.State != 'E' && s.State != 'F';
    // Without the diode the low half mirrors the high one: state C swings between 6 and -6 V
    // instead of 6 and -12 V.
    const double low = s.DiodeMissing ? -high : kPilotNegative;
    const auto n = int64_t(std::llround(s.Seconds * ASampleRate));
    for (int64_t i = 0; i < n; ++i) {
      // The phase counts from the segment's own start, so each segment opens with a fresh period.
      // At 48 samples a period and duty 0.25, samples 0 to 11 are high.
      const double phase = std::fmod(double(i), periodSamples) / periodSamples;
      capture.Volts.push_back(float(!pwm || phase < s.Duty ? high : low));
    }
  }
  return capture;
}

bool WritePilotWav(const std::string& APath, const TPilotCapture& ACapture, double AFullScale) {
  std::vector<uint8_t> wav;
  const auto dataBytes = uint32_t(ACapture.Volts.size() * 4);
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  // The 36 bytes are "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
  PutWavField<uint32_t>(wav, 36 + dataBytes);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutWavField<uint32_t>(wav, 16);
  PutWavField<uint16_t>(wav, 3);  // IEEE float
  PutWavField<uint16_t>(wav, 1);
  PutWavField<uint32_t>(wav, uint32_t(ACapture.SampleRate));
  PutWavField<uint32_t>(wav, uint32_t(ACapture.SampleRate) * 4);
  PutWavField<uint16_t>(wav, 4);
  PutWavField<uint16_t>(wav, 32);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  PutWavField<uint32_t>(wav, dataBytes);
  for (float v : ACapture.Volts) PutWavField<float>(wav, float(v / AFullScale));
  FILE* f = std::fopen(APath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  // Closing comes first so that the file is closed even after a short write, and a failed flush
  // also counts as failure.
  return std::fclose(f) == 0 && ok;
}
