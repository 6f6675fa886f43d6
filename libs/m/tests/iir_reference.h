// SPDX-License-Identifier: GPL-3.0-or-later
// Reference tables computed independently (see each table's header) and the
// comparisons the filter and DFT tests share.
#pragma once

#include <gtest/gtest.h>

#include "libkorvex-m.h"

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvex_m_test {

// One "design ..." line and the named value lines that follow it.
struct ReferenceRecord {
  std::vector<std::string> design;
  std::map<std::string, std::vector<double>> values;

  const std::vector<double>& operator[](const std::string& name) const { return values.at(name); }
  std::vector<std::complex<double>> complex(const std::string& name) const {
    const auto& v = values.at(name);
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i + 1 < v.size(); i += 2) out.emplace_back(v[i], v[i + 1]);
    return out;
  }
  double number(size_t field) const { return std::stod(design.at(field)); }
};

// Reads lines "<name> <count> <numbers...>"; a line starting with a given
// record keyword opens a new record ("#" lines are comments).
inline std::vector<ReferenceRecord> read_reference(const std::string& file, const std::string& keyword) {
  std::ifstream in(std::string(KORVEX_M_TEST_DATA) + "/" + file);
  EXPECT_TRUE(in.good()) << "missing reference table " << file;
  std::vector<ReferenceRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == keyword) {
      records.emplace_back();
      for (std::string token; fields >> token;) records.back().design.push_back(token);
      continue;
    }
    if (records.empty()) continue;
    size_t count = 0;
    fields >> count;
    std::vector<double>& values = records.back().values[name];
    for (double v; fields >> v;) values.push_back(v);
  }
  return records;
}

inline std::string describe(const ReferenceRecord& r) {
  std::string text;
  for (const auto& t : r.design) text += t + " ";
  return text;
}

// Every expected root is matched by a distinct actual root within tol.
inline void expect_same_roots(const std::vector<std::complex<double>>& actual,
                              const std::vector<std::complex<double>>& expected, double tol, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  std::vector<bool> used(actual.size(), false);
  for (const auto& e : expected) {
    size_t best = actual.size();
    for (size_t i = 0; i < actual.size(); ++i)
      if (!used[i] && (best == actual.size() || std::abs(actual[i] - e) < std::abs(actual[best] - e))) best = i;
    ASSERT_LT(best, actual.size()) << what;
    EXPECT_LE(std::abs(actual[best] - e), tol * (1.0 + std::abs(e))) << what << " root " << e;
    used[best] = true;
  }
}

// |actual - expected| <= abs_tol + rel_tol * |expected|, element by element.
template <class A, class E>
void expect_close(const std::vector<A>& actual, const std::vector<E>& expected, double abs_tol, double rel_tol,
                  const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_LE(std::abs(actual[i] - expected[i]), abs_tol + rel_tol * std::abs(expected[i])) << what << " [" << i << "]";
}

// The test signal of the tables: 1 + sin(0.1 n) + 0.5 cos(0.37 n).
inline std::vector<double> table_signal(size_t n) {
  std::vector<double> x(n);
  for (size_t k = 0; k < n; ++k) x[k] = 1.0 + std::sin(0.1 * k) + 0.5 * std::cos(0.37 * k);
  return x;
}

struct StateDeleter {
  void operator()(korvex_m_filter_state* state) const { korvex_m_filter_state_destroy(state); }
};
using StatePtr = std::unique_ptr<korvex_m_filter_state, StateDeleter>;

// The state of a table's "design" line: "<butter|cheby1|cheby2> <response>
// <order> <fs> <f1> <f2> <dB>" or "<notch|peak> <fs> <centre> <bandwidth>".
inline StatePtr design_state(const ReferenceRecord& r) {
  korvex_m_filter_state* state = nullptr;
  const std::string& kind = r.design.at(0);
  int32_t status = -100;
  if (kind == "notch" || kind == "peak") {
    const auto fn = kind == "notch" ? korvex_m_filter_iir_notch : korvex_m_filter_iir_peak;
    status = fn(r.number(1), r.number(2), r.number(3), &state);
  } else {
    const auto type = static_cast<korvex_m_filter_type>(r.number(1));
    const auto order = static_cast<uint8_t>(r.number(2));
    const double fs = r.number(3), f1 = r.number(4), f2 = r.number(5), db = r.number(6);
    if (kind == "butter") status = korvex_m_filter_iir_butterworth(type, order, fs, f1, f2, &state);
    if (kind == "cheby1") status = korvex_m_filter_iir_chebyshev1(type, order, fs, f1, f2, db, &state);
    if (kind == "cheby2") status = korvex_m_filter_iir_chebyshev2(type, order, fs, f1, f2, db, &state);
  }
  EXPECT_EQ(status, 0) << describe(r);
  return StatePtr(state);
}

inline std::vector<ReferenceRecord> all_designs() {
  auto records = read_reference("iir_designs.txt", "design");
  for (auto& r : read_reference("iir_resonators.txt", "design")) records.push_back(std::move(r));
  return records;
}

struct Zpk {
  std::vector<std::complex<double>> zeros, poles;
  double gain = 0;
};

inline Zpk get_zpk(korvex_m_filter_state* state) {
  const korvex_m_complex_f64 *z = nullptr, *p = nullptr;
  uint64_t nz = 0, np = 0;
  Zpk out;
  EXPECT_EQ(korvex_m_filter_iir_get_zpk(state, &z, &nz, &p, &np, &out.gain), 0);
  for (uint64_t i = 0; i < nz; ++i) out.zeros.emplace_back(z[i].re, z[i].im);
  for (uint64_t i = 0; i < np; ++i) out.poles.emplace_back(p[i].re, p[i].im);
  return out;
}

// Library users start the library once; analysis shares out work on its thread pool.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { korvex_m_init(); }
  void TearDown() override { korvex_m_fini(); }
};

}  // namespace korvex_m_test
