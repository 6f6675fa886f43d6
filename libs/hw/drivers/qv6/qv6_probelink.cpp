// SPDX-License-Identifier: GPL-3.0-or-later
// The probe connection test: four fixed windows of a dedicated measurement
// are averaged per channel and their differences compared with the
// calibrated ones.
#include <cmath>
#include <vector>

#include "drivers/qv6/hardware_oscilloscope_qv6.h"

namespace korvex::hw {

namespace {

// The last window ends at 62400 + 1000 = 63400, which is kRecordNeeded; the two must change
// together.
constexpr uint32_t kWindowStarts[4] = {18500, 30500, 50400, 62400};
constexpr uint32_t kWindowLength = 1000;
constexpr uint64_t kRecordNeeded = 63400;
constexpr double kTolerance = 0.25;

}  // namespace

template <typename Sample>
void HardwareOscilloscopeQV6::evaluateProbelink() {
  // Cleared first, so that 0 means no result for a channel on every early exit. An evaluated
  // channel ends with 1 or 2.
  probelinkData_.assign(kChannelCount, 0);
  const uint64_t length = recordLength_;
  // The windows need this much; a shorter record reads nothing.
  if (length < kRecordNeeded || length > UINT32_MAX) return;
  std::vector<std::vector<Sample>> samples(kChannelCount);
  // A disabled channel keeps a null buffer, which is also how the loop below knows to skip it.
  std::vector<void*> buffers(kChannelCount, nullptr);
  for (uint16_t c = 0; c < kChannelCount; ++c)
    if (streamChannels_[c].enabled) {
      samples[c].resize(length);
      buffers[c] = samples[c].data();
    }
  if (getData(buffers.data(), kChannelCount, 0, static_cast<uint32_t>(length)) < length) return;
  for (uint16_t c = 0; c < kChannelCount; ++c) {
    if (buffers[c] == nullptr) continue;
    const double span = static_cast<double>(rawValueMax_[c] - rawValueMin_[c]);
    if (span == 0) continue;
    std::array<double, 4> v{};
    for (size_t w = 0; w < 4; ++w) {
      double sum = 0;
      for (uint32_t i = kWindowStarts[w]; i < kWindowStarts[w] + kWindowLength; ++i) sum += samples[c][i];
      // The window mean relative to the zero code, scaled so that the full raw span counts as 160:
      // with a span of 255, a mean 51 codes above zero gives 160 * 51 / 255 = 32.
      v[w] = 160 * (sum / kWindowLength - static_cast<double>(rawValueZero_[c])) / span;
    }
    const QV6OhmRecord& record = infoBlock_.ohmRecords[c];
    const bool calibrated = infoBlock_.ohmKind == 1 || infoBlock_.ohmKind == 2;
    // True when the step between the first two windows is more than kTolerance away from the
    // stored one: with 10 stored, 10.3 is true and 10.2 is not.
    const bool first = std::fabs(v[0] - v[1] - f32At(record, 28)) > kTolerance;
    // The second window pair counts only for a differential channel without Earthlock; otherwise
    // this condition holds by itself.
    const bool second = !getInfo().channels[c].isDifferential || runChannels_[c].earthlock ||
                        std::fabs(v[2] - v[3] - f32At(record, 64)) > kTolerance;
    probelinkData_[c] = calibrated && first && second ? 2 : 1;
  }
}

// The sample type must match the raw data type, because getData fills the buffers through untyped
// pointers.
void HardwareOscilloscopeQV6::evaluateProbelinkRun() {
  if (dataRawType_ == DataRawType::UInt8)
    evaluateProbelink<uint8_t>();
  else
    evaluateProbelink<uint16_t>();
}

}  // namespace korvex::hw
