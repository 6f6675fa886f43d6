// SPDX-License-Identifier: GPL-3.0-or-later
// A step of a fuzz target on input whose format errors are expected: every exception is fine
// except running out of memory, which a forged size must never cause.
#pragma once

#include <exception>
#include <new>

template <typename F>
void Tolerate(F&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
  }
}
