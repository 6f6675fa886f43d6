// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW, loaded by name only when its option is switched on. One entry-point
// table per precision; plan creation and destruction of one precision are
// serialised by that precision's mutex, as FFTW's planner is not thread-safe.
#pragma once

#include <mutex>

namespace korvex::m {

enum class FftwPrecision { Double, Single };

// Entry points with FFTW's argument order; pointers are the library's own
// sample and plan types (double/fftw_complex or float/fftwf_complex).
struct FftwApi {
  int (*alignment_of)(void* p);
  void* (*plan_dft_r2c_1d)(int n, void* in, void* out, unsigned flags);
  void* (*plan_dft_c2r_1d)(int n, void* in, void* out, unsigned flags);
  void (*execute)(void* plan);
  void (*execute_dft_r2c)(void* plan, void* in, void* out);
  void (*execute_dft_c2r)(void* plan, void* in, void* out);
  void (*destroy_plan)(void* plan);
};

// Null while that precision's library is not loaded.
const FftwApi* fftw_api(FftwPrecision precision) noexcept;
std::mutex& fftw_plan_mutex(FftwPrecision precision) noexcept;

// Loads the whole entry-point group or nothing; true when it is loaded now.
bool fftw_load(FftwPrecision precision);
void fftw_unload(FftwPrecision precision);

inline constexpr unsigned kFftwEstimate = 64;

}  // namespace korvex::m
