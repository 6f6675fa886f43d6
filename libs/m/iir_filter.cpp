// SPDX-License-Identifier: GPL-3.0-or-later
// Filtering with a designed state: a cascade of second-order sections in
// transposed direct form II, made from the state's sections at the first
// execution and kept in the state so that blocks continue one signal.
#include <Eigen/LU>
#include <algorithm>
#include <cstring>

#include "filter_forms.h"
#include "frame.h"
#include "libkorvex-m.h"

namespace korvex::m {

namespace Filter::IIR {

template <class T>
class AbstractFilterIIR : public AbstractFilter {
 public:
  virtual int32_t execute(const T* input, T* output, uint64_t count) = 0;
};

template <class T>
class AbstractFilterIIRSOS : public AbstractFilterIIR<T> {
 protected:
  explicit AbstractFilterIIRSOS(uint64_t section_count) : section_count_(section_count) {}
  uint64_t section_count_;
};

}  // namespace Filter::IIR

namespace {

constexpr size_t kCoefficients = 6;

// Delay-line values (z0, z1) of every section in steady state under a
// constant input of 1, each section seeing the DC gain of those before it.
std::vector<double> steady_state(const FilterState::IIR::SOS& sos) {
  std::vector<double> out;
  double scale = 1.0;
  for (const auto& s : sos.sections) {
    require(s.size() == kCoefficients && s[3] != 0, kFailed);
    const double a0 = s[3];
    const double b0 = s[0] / a0, b1 = s[1] / a0, b2 = s[2] / a0;
    const double a1 = s[4] / a0, a2 = s[5] / a0;
    // (I - companion(a)^T) zi = b[1:] - a[1:] b0
    Eigen::Matrix2d system;
    system << 1.0 + a1, -1.0, a2, 1.0;
    const Eigen::Vector2d rhs(b1 - a1 * b0, b2 - a2 * b0);
    const Eigen::FullPivLU<Eigen::Matrix2d> lu(system);
    // A pole at z = 1 has no steady state.
    require(lu.isInvertible(), kFailed);
    const Eigen::Vector2d zi = lu.solve(rhs);
    out.push_back(scale * zi(0));
    out.push_back(scale * zi(1));
    scale = scale * ((s[0] + s[1]) + s[2]) / ((s[3] + s[4]) + s[5]);
  }
  return out;
}

// Runs up to four sections over a whole block with their coefficients and
// delay values in registers. Every section sees the same operations in the
// same order as in a sample-by-sample walk through all sections.
template <class T, int G>
void run_sections(const T* input, T* output, uint64_t count, const T* coefficients, T* delay) {
  T b0[G], b1[G], b2[G], a1[G], a2[G], z0[G], z1[G];
  for (int s = 0; s < G; ++s) {
    const T* c = coefficients + kCoefficients * s;
    b0[s] = c[0], b1[s] = c[1], b2[s] = c[2], a1[s] = c[4], a2[s] = c[5];
    z0[s] = delay[2 * s], z1[s] = delay[2 * s + 1];
  }
  for (uint64_t i = 0; i < count; ++i) {
    T v = input[i];
    for (int s = 0; s < G; ++s) {
      const T y = b0[s] * v + z0[s];
      z0[s] = (b1[s] * v + z1[s]) - a1[s] * y;
      z1[s] = b2[s] * v - a2[s] * y;
      v = y;
    }
    output[i] = v;
  }
  for (int s = 0; s < G; ++s) delay[2 * s] = z0[s], delay[2 * s + 1] = z1[s];
}

}  // namespace

namespace def {

template <class T>
class FilterIIRSOS final : public Filter::IIR::AbstractFilterIIRSOS<T> {
 public:
  explicit FilterIIRSOS(const FilterState::IIR::SOS& sos)
      : Filter::IIR::AbstractFilterIIRSOS<T>(sos.sections.size()), delay_(2 * sos.sections.size(), T(0)) {
    for (const auto& section : sos.sections)
      for (double c : section) coefficients_.push_back(static_cast<T>(c));
    for (double v : steady_state(sos)) steady_state_.push_back(static_cast<T>(v));
  }

  void reset(bool steady_state_start) override {
    if (steady_state_start)
      start_pending_ = true;
    else
      std::fill(delay_.begin(), delay_.end(), T(0));
  }

  int32_t execute(const T* input, T* output, uint64_t count) override {
    if (count == 0) return kSuccess;
    if (start_pending_) {
      for (size_t i = 0; i < delay_.size(); ++i) delay_[i] = steady_state_[i] * input[0];
      start_pending_ = false;
    }
    if (this->section_count_ == 0) {
      std::memmove(output, input, count * sizeof(T));
      return kSuccess;
    }
    const T* from = input;
    for (uint64_t first = 0; first < this->section_count_; first += 4) {
      const T* c = coefficients_.data() + kCoefficients * first;
      T* z = delay_.data() + 2 * first;
      switch (std::min<uint64_t>(4, this->section_count_ - first)) {
        case 1: run_sections<T, 1>(from, output, count, c, z); break;
        case 2: run_sections<T, 2>(from, output, count, c, z); break;
        case 3: run_sections<T, 3>(from, output, count, c, z); break;
        default: run_sections<T, 4>(from, output, count, c, z); break;
      }
      from = output;
    }
    return kSuccess;
  }

 private:
  std::vector<T> delay_;
  std::vector<T> coefficients_;
  std::vector<T> steady_state_;
  bool start_pending_ = false;
};

}  // namespace def

namespace {

template <class T>
int32_t execute(const T* input, T* output, uint64_t count, korvex_m_filter_state* state) {
  if (state == nullptr || (count > 0 && (input == nullptr || output == nullptr))) return kNullptr;
  return guarded([&] {
    if (!state->filter) {
      const auto sos = getSOS(*state);
      require(sos != nullptr, kFailed);
      auto filter = std::make_unique<def::FilterIIRSOS<T>>(*sos);
      filter->reset(state->steady_state_start);
      state->filter = std::move(filter);
    }
    // The delay line was made for the element type of the first execution.
    auto* filter = dynamic_cast<Filter::IIR::AbstractFilterIIR<T>*>(state->filter.get());
    require(filter != nullptr, kFailed);
    const int32_t status = filter->execute(input, output, count);
    require(status == kSuccess, status);
  });
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

KORVEX_EXPORT int32_t korvex_m_filter_execute_f64(const double* src, double* dst, uint64_t count,
                                                  korvex_m_filter_state* state) {
  return execute(src, dst, count, state);
}
KORVEX_EXPORT int32_t korvex_m_filter_execute_f32(const float* src, float* dst, uint64_t count,
                                                  korvex_m_filter_state* state) {
  return execute(src, dst, count, state);
}
KORVEX_EXPORT void korvex_m_filter_reset_delay_line(korvex_m_filter_state* state, bool steady_state_start) {
  if (state == nullptr) return;
  state->steady_state_start = steady_state_start;
  if (state->filter) state->filter->reset(steady_state_start);
}
KORVEX_EXPORT void korvex_m_filter_state_destroy(korvex_m_filter_state* state) { delete state; }

}  // extern "C"
