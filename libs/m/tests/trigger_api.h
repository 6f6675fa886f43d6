// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger exports of one sample type, so that tests can be written once
// for all five.
#pragma once

#include <cstdint>

#include "libkorvex-m.h"

namespace korvex_m_test {

// Declared without a body, so using a sample type that has no specialization below fails to
// compile.
template <class T>
struct TriggerApi;

// t is the suffix of the exported names and also becomes kName, T is the sample type, and L is the
// type in which levels are passed. The members are constant function pointers whose signatures are
// deduced from the exports, so a test calls them like functions. A kernel added here must exist
// for every suffix used below, or the expansion does not compile.
#define KORVEX_M_TEST_TRIGGER_API(t, T, L)                                                  \
  template <>                                                                               \
  struct TriggerApi<T> {                                                                    \
    using Level = L;                                                                        \
    static constexpr const char* kName = #t;                                                \
    static constexpr auto edge_rising = korvex_m_trigger_edge_rising_##t;                   \
    static constexpr auto edge_falling = korvex_m_trigger_edge_falling_##t;                 \
    static constexpr auto edge_any = korvex_m_trigger_edge_any_##t;                         \
    static constexpr auto window_inside = korvex_m_trigger_window_inside_##t;               \
    static constexpr auto window_outside = korvex_m_trigger_window_outside_##t;             \
    static constexpr auto window_enter = korvex_m_trigger_window_enter_##t;                 \
    static constexpr auto window_exit = korvex_m_trigger_window_exit_##t;                   \
    static constexpr auto interval_positive = korvex_m_trigger_interval_positive_##t;       \
    static constexpr auto interval_negative = korvex_m_trigger_interval_negative_##t;       \
    static constexpr auto pulse_width_positive = korvex_m_trigger_pulse_width_positive_##t; \
    static constexpr auto pulse_width_negative = korvex_m_trigger_pulse_width_negative_##t; \
    static constexpr auto runt_positive = korvex_m_trigger_runt_pulse_positive_##t;         \
    static constexpr auto runt_negative = korvex_m_trigger_runt_pulse_negative_##t;         \
    static constexpr auto runt_any = korvex_m_trigger_runt_pulse_any_##t;                   \
  };

// Integer samples take their levels as 32-bit values, signed for i16 so that negative levels keep
// their sign. Floating-point samples take levels of their own type.
KORVEX_M_TEST_TRIGGER_API(i16, int16_t, int32_t)
KORVEX_M_TEST_TRIGGER_API(u8, uint8_t, uint32_t)
KORVEX_M_TEST_TRIGGER_API(u16, uint16_t, uint32_t)
KORVEX_M_TEST_TRIGGER_API(f32, float, float)
KORVEX_M_TEST_TRIGGER_API(f64, double, double)

#undef KORVEX_M_TEST_TRIGGER_API

}  // namespace korvex_m_test
