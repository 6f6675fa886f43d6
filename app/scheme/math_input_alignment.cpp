#include "scheme/math_input_alignment.h"

#include "processing/selfcomputing/classic_block.h"
#include "signals/source_sink.h"

TMathInputAlignment::TMathInputAlignment(ISource* input, bool timeDomain, double resultStart, double masterRate) {
  const double rate = timeDomain ? input->GetSampleFrequency() : input->GetBinsPerHz();
  const double position = timeDomain ? (resultStart - input->GetStartVal()) * rate + double(input->GetPreSamples())
                                     : (resultStart - input->GetStartVal()) * rate;
  // A NaN or infinite position has no sample: the input is left out rather than read at random.
  if (!std::isfinite(position) || !(masterRate > 0) || !std::isfinite(rate) || !(rate > 0)) return;
  FCount = input->GetDataSize();
  FSamples = FCount > 0 ? static_cast<const double*>(SourceDataPointer(input)) : nullptr;
  FSameRate = rate == masterRate;
  FStep = rate / masterRate;
  FPosition = FSameRate ? std::max(std::trunc(position), 0.0) : position;
}
