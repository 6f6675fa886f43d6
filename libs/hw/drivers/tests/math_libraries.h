// SPDX-License-Identifier: GPL-3.0-or-later
// The demo kernels share their work out over the thread pool, which the
// library's start-up normally provides.
#pragma once

#include <gtest/gtest.h>

#include <libkorvex-m.h>
#include <libkorvex-tp.h>

namespace korvex::hw::testing {

class WithMathLibraries : public ::testing::Test {
 protected:
  WithMathLibraries() {
    korvex_m_init();
    korvex_tp_init();
  }
  ~WithMathLibraries() override {
    korvex_tp_fini();
    korvex_m_fini();
  }
};

}  // namespace korvex::hw::testing
