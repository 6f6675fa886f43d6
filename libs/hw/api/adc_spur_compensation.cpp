// SPDX-License-Identifier: GPL-3.0-or-later
// Removes the offset and gain mismatch between interleaved converter
// branches: sample i belongs to branch i mod B.
#include <cmath>

#include "libkorvex-hw.h"
#include "libkorvex-m.h"

namespace {

// Calls visit(sample) for each sample of the branch in index order; returns
// the branch's sample count.
template <typename Visit>
uint64_t forEachInBranch(double* data, uint64_t count, uint64_t branch, uint64_t branches, Visit&& visit) {
  uint64_t visited = 0;
  for (uint64_t i = branch; i < count; i += branches, ++visited) visit(data[i]);
  return visited;
}

void removeBranchOffsets(double* data, uint64_t count, uint16_t branches) {
  for (uint64_t b = 0; b < branches; ++b) {
    double sum = 0;
    const uint64_t n = forEachInBranch(data, count, b, branches, [&](double& v) { sum += v; });
    if (n == 0) continue;
    const double mean = sum / static_cast<double>(n);
    forEachInBranch(data, count, b, branches, [&](double& v) { v -= mean; });
  }
}

// The first branch with a non-vanishing magnitude is the reference the others
// are scaled to.
void matchBranchGains(double* data, uint64_t count, uint16_t branches) {
  double reference = 0;
  bool haveReference = false;
  for (uint64_t b = 0; b < branches; ++b) {
    double magnitude = 0;
    forEachInBranch(data, count, b, branches, [&](double& v) { magnitude += std::fabs(v); });
    if (std::fabs(magnitude) < 1e-12) continue;
    if (!haveReference) {
      reference = magnitude;
      haveReference = true;
      continue;
    }
    const double factor = reference / magnitude;
    forEachInBranch(data, count, b, branches, [&](double& v) { v *= factor; });
  }
}

}  // namespace

extern "C" KORVEX_EXPORT void korvex_hw_do_adc_spur_compensation(double* data, uint64_t count,
                                                                 uint16_t offset_branch_count,
                                                                 uint16_t gain_branch_count) {
  if (data == nullptr || count == 0) return;
  double sum = 0;
  for (uint64_t i = 0; i < count; ++i) sum += data[i];
  const double mean = sum / static_cast<double>(count);
  korvex_m_subc_f64(data, data, count, mean);
  if (offset_branch_count != 0) removeBranchOffsets(data, count, offset_branch_count);
  if (gain_branch_count != 0) matchBranchGains(data, count, gain_branch_count);
  korvex_m_addc_f64(data, data, count, mean);
}
