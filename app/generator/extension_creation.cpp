#include "generator/extension_creation.h"

#include "generator/generator_extension_sweep.h"
#include "generator/valid_fg_kxdata.h"

void AddSweepWhenTheMemoryHoldsIt(TValidFGKXData* generator) {
  constexpr int64_t kSweepMemoryMin = int64_t(1) << 20;
  if (generator->Limits().narDataSizeMax[gmSampleFrequency] >= kSweepMemoryMin)
    generator->Extensions().push_back(std::make_unique<TGeneratorExtensionSweep>(generator));
}
