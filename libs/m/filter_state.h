// SPDX-License-Identifier: GPL-3.0-or-later
// The caller-owned IIR filter state: the coefficient forms of one design and,
// once the state has filtered samples, the filter object with its delay line.
#pragma once

#include <atomic>
#include <complex>
#include <memory>
#include <vector>

namespace korvex::m {

namespace FilterState::IIR {

struct ZPK {
  std::vector<std::complex<double>> zeros;
  std::vector<std::complex<double>> poles;
  double gain = 1.0;
};

// Coefficients in ascending powers of z^-1.
struct TF {
  std::vector<double> b;
  std::vector<double> a;
};

// Each section is b0 b1 b2 a0 a1 a2; the pointers are what callers receive.
struct SOS {
  std::vector<std::vector<double>> sections;
  std::vector<const double*> section_pointers;
};

}  // namespace FilterState::IIR

namespace Filter {

class AbstractFilter {
 public:
  AbstractFilter() = default;
  AbstractFilter(const AbstractFilter&) = delete;
  AbstractFilter& operator=(const AbstractFilter&) = delete;
  virtual ~AbstractFilter() = default;
  // true: the next non-empty block starts from the steady state of its first
  // sample; false: the delay line is cleared now.
  virtual void reset(bool steady_state_start) = 0;
};

}  // namespace Filter

}  // namespace korvex::m

// Forms are created once and never replaced; several threads may derive them
// at the same time, so the form fields are only accessed atomically.
struct korvex_m_filter_state {
  std::atomic<std::shared_ptr<const korvex::m::FilterState::IIR::ZPK>> zpk;
  std::atomic<std::shared_ptr<const korvex::m::FilterState::IIR::TF>> tf;
  std::atomic<std::shared_ptr<const korvex::m::FilterState::IIR::SOS>> sos;
  std::unique_ptr<korvex::m::Filter::AbstractFilter> filter;
  bool steady_state_start = false;
};
