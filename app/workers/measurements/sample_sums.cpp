/*
 * Adds up raw samples, plain or as squared deviations from a mean, through one shared loop that is
 * built per element type and takes the term to add as a function.
 */
#include "workers/measurements/sample_sums.h"

#include "arrays/element_dispatch.h"

namespace {

template <class T, class Term>
double SumOf(const void* AData, int32_t ACount, int32_t AStart, Term term) {
  const T* p = static_cast<const T*>(AData) + AStart;
  double sum = 0;
  for (int32_t i = 0; i < ACount; ++i) sum += term(double(p[i]));
  return sum;
}

template <class Term>
double DispatchSum(TKXVarType AElementType, const void* AData, int32_t ACount, int32_t AStart, Term term) {
  double sum = 0;
  if (!AData || ACount <= 0) return 0;
  // The lambda's parameter serves only to pass the sample type on to SumOf; where the dispatch
  // does not call it, the sum stays 0.
  DispatchNumber(AElementType, [&](auto sample) { sum = SumOf<decltype(sample)>(AData, ACount, AStart, term); });
  return sum;
}

}  // namespace

double SumSamples(TKXVarType AElementType, const void* AData, int32_t ACount, int32_t AStart) {
  return DispatchSum(AElementType, AData, ACount, AStart, [](double x) { return x; });
}

double SumSquaredDeviations(TKXVarType AElementType, const void* AData, int32_t ACount, int32_t AStart, double AMean) {
  return DispatchSum(AElementType, AData, ACount, AStart, [AMean](double x) { return (x - AMean) * (x - AMean); });
}
