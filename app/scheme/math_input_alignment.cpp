#include "scheme/math_input_alignment.h"

#include "processing/classic/classic_block.h"
#include "signals/source_sink.h"

#include <algorithm>
#include <cmath>

TMathInputAlignment::TMathInputAlignment(ISource* input, bool timeDomain, double resultStart, double masterRate) {
  const double rate = timeDomain ? input->GetSampleFrequency() : input->GetBinsPerHz();
  const double position = timeDomain
                              ? (resultStart - input->GetStartVal()) * rate + double(input->GetPreSamples())
                              : (resultStart - input->GetStartVal()) * rate;
  // A NaN or infinite position has no sample: the input is left out rather than read at random.
  if (!std::isfinite(position) || !(masterRate > 0) || !std::isfinite(rate) || !(rate > 0)) return;
  FCount = input->GetDataSize();
  FSamples = FCount > 0 ? static_cast<const double*>(SourceDataPointer(input)) : nullptr;
  FSameRate = rate == masterRate;
  FStep = rate / masterRate;
  FPosition = FSameRate ? std::max(std::trunc(position), 0.0) : position;
}

double TMathInputAlignment::At(int64_t m) const {
  const double index = FSameRate ? FPosition + double(m) : std::trunc(FPosition + double(m) * FStep);
  return FSamples[int64_t(std::clamp(index, 0.0, double(FCount - 1)))];
}
