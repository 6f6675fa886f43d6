#include "iir_bench_scalar.h"

#include <cstddef>

// The plain cascade: every sample walks through every section in transposed
// direct form II, the delay values kept in memory.
template <class T>
void scalar_sos_cascade(const T* input, T* output, uint64_t count, const T* sections, uint64_t section_count,
                        T* delay) {
  for (uint64_t i = 0; i < count; ++i) {
    T v = input[i];
    for (uint64_t s = 0; s < section_count; ++s) {
      const T* c = sections + 6 * s;
      T* z = delay + 2 * s;
      const T y = c[0] * v + z[0];
      z[0] = (c[1] * v + z[1]) - c[4] * y;
      z[1] = c[2] * v - c[5] * y;
      v = y;
    }
    output[i] = v;
  }
}

template void scalar_sos_cascade<double>(const double*, double*, uint64_t, const double*, uint64_t, double*);
template void scalar_sos_cascade<float>(const float*, float*, uint64_t, const float*, uint64_t, float*);
