// SPDX-License-Identifier: GPL-3.0-or-later
// Exported functions return a plain fallback result instead of letting an exception out.
#pragma once

#include <utility>

namespace korvex::tp {

template <typename Result, typename Body>
Result guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

template <typename Body>
void guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace korvex::tp
