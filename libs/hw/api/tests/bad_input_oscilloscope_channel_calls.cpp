/*
 * Builds a second list of callbacks, aimed at the per-channel, trigger and demo signal functions
 * of the oscilloscope API. Most callbacks draw one channel index, which may lie past the last real
 * channel, and reuse it so that their queries and changes hit the same channel. The helpers turn
 * raw draws into values, 64-bit masks, flag arrays and output lists, and the last two also report
 * the matching length through a reference. Results are ignored, and no callback needs another to
 * have run before it.
 */
#include <cmath>
#include <iterator>
#include <limits>

#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {
namespace {

// Mostly the fake oscilloscope's two channels and the indexes just past them.
uint16_t anyChannel(Arguments& a) { return static_cast<uint16_t>(a.small() < 7 ? a.small() % 4 : a.any()); }

// Picks only from the table, so each value is a deliberate probe. The smallest denormal passes a
// test for > 0, yet dividing 1 by it overflows to infinity, and -1e300 is far outside any built-in
// integer type.
double anyValue(Arguments& a) {
  static const double kValues[] = {0,
                                   -1,
                                   0.5,
                                   1,
                                   4,
                                   1e9,
                                   -1e300,
                                   1e-13,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::denorm_min()};
  // Taking the size from the table lets entries be added without touching this line. With twelve
  // entries, a draw of 15 picks index 3, the value 1.
  return kValues[a.any() % std::size(kValues)];
}

// Covers bits above the 32nd, which a 32-bit mask cannot reach.
uint64_t anyWideMask(Arguments& a) {
  // The remainder is taken before the shift, which keeps the shift within 0 to 63: a draw of 70
  // sets bit 6. The other branch gives a mask with any number of bits, including none.
  return a.small() < 5 ? uint64_t{1} << a.any() % 64 : uint64_t{a.any()} << a.small();
}

// A flag array no longer than the buffer it lies in, or null with any count.
const bool* anyFlags(Arguments& a, uint16_t& count) {
  // One test decides both pointer and count, so an arbitrary count is only paired with null. Both
  // paths write count, whatever it held before.
  if (a.small() < 2) {
    count = static_cast<uint16_t>(a.any());
    return nullptr;
  }
  // Allows 0 up to the full buffer. The returned pointer leads into the Arguments object, so it
  // must not outlive it.
  count = static_cast<uint16_t>(a.any() % (sizeof a.text + 1));
  return reinterpret_cast<const bool*>(a.text);
}

// The output counterpart of anyFlags(). Taking the array by reference keeps its size of eight in
// the type, so a caller cannot pass a shorter one by mistake.
double* anyList(Arguments& a, double (&list)[8], uint32_t& length) {
  if (a.small() < 4) {
    length = a.any();
    return nullptr;
  }
  // Nine possible results, 0 to 8: a draw of 17 gives the full list, and 18 gives an empty one.
  length = a.any() % (std::size(list) + 1);
  return list;
}

}  // namespace

// As the lambdas capture nothing, their order in the list carries no meaning. Within a lambda the
// order does count, since a setter can change what later getters report.
std::vector<Call> oscilloscopeChannelCalls() {
  return {
      [](korvex_hw_handle h, Arguments& a) {
        // Drawn once and stored, because calling anyChannel() inside each call would spread the
        // getters and setters over different channels.
        const uint16_t c = anyChannel(a);
        korvex_hw_oscilloscope_get_channel_count(h);
        korvex_hw_oscilloscope_channel_is_available(h, c);
        korvex_hw_oscilloscope_channel_get_enabled(h, c);
        korvex_hw_oscilloscope_channel_set_enabled(h, c, a.small() < 4);
        korvex_hw_oscilloscope_channel_get_auto_ranging(h, c);
        korvex_hw_oscilloscope_channel_set_auto_ranging(h, c, a.small() < 4);
        korvex_hw_oscilloscope_channel_get_couplings(h, c);
        korvex_hw_oscilloscope_channel_get_coupling(h, c);
        // A setter for a coupling gets a single bit anywhere in 64, or a mixed mask, so unknown
        // and combined bits are both tried.
        korvex_hw_oscilloscope_channel_set_coupling(h, c, anyWideMask(a));
        korvex_hw_oscilloscope_channel_get_range(h, c);
        korvex_hw_oscilloscope_channel_set_range(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_get_bandwidth(h, c);
        korvex_hw_oscilloscope_channel_set_bandwidth(h, c, anyValue(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint16_t count = 0;
        const bool* flags = anyFlags(a, count);
        // flags and count were settled in the statement before. Nesting anyFlags() in this
        // argument list could let count be read before it is written, as the evaluation order is
        // open.
        korvex_hw_oscilloscope_channel_is_available_ex(h, anyChannel(a), a.any() % 8, anyValue(a),
                                                       static_cast<uint8_t>(a.any()), flags, count);
        const bool* triggers = anyFlags(a, count);
        korvex_hw_oscilloscope_channel_trigger_is_available_ex(h, anyChannel(a), a.small(), anyValue(a),
                                                               static_cast<uint8_t>(a.any()), flags, triggers, count);
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        // Left uninitialised because it serves only as an output area; nothing here reads it back.
        double list[8];
        uint32_t length = 0;
        // anyList() sets the pointer and length as a pair, so each of the three calls draws both
        // again and never combines a new pointer with an old length.
        double* out = anyList(a, list, length);
        korvex_hw_oscilloscope_channel_get_ranges(h, c, out, length);
        out = anyList(a, list, length);
        korvex_hw_oscilloscope_channel_get_ranges_ex(h, c, anyWideMask(a), out, length);
        out = anyList(a, list, length);
        korvex_hw_oscilloscope_channel_get_bandwidths(h, c, out, length);
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        korvex_hw_oscilloscope_channel_get_impedance(h, c);
        korvex_hw_oscilloscope_channel_get_connector_type(h, c);
        korvex_hw_oscilloscope_channel_is_differential(h, c);
        korvex_hw_oscilloscope_channel_is_isolated(h, c);
        korvex_hw_oscilloscope_channel_has_probelink(h, c);
        korvex_hw_oscilloscope_channel_has_earthlock(h, c);
        korvex_hw_oscilloscope_channel_get_earthlock_enabled(h, c);
        korvex_hw_oscilloscope_channel_set_earthlock_enabled(h, c, a.small() < 4);
        korvex_hw_oscilloscope_channel_get_earthlock_threshold(h, c);
        korvex_hw_oscilloscope_channel_get_earthlock_threshold_min(h, c);
        korvex_hw_oscilloscope_channel_get_earthlock_threshold_max(h, c);
        // The set and verify calls draw separately, so the value being verified is usually not the
        // one just set.
        korvex_hw_oscilloscope_channel_set_earthlock_threshold(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_verify_earthlock_threshold(h, c, anyValue(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        // Targets for the range call below, where each pointer is null or valid on its own draw.
        // That covers both, either one, or neither output being wanted.
        double min = 0;
        double max = 0;
        korvex_hw_oscilloscope_channel_get_data_value_min(h, c);
        korvex_hw_oscilloscope_channel_get_data_value_max(h, c);
        korvex_hw_oscilloscope_channel_get_data_value_range(h, c, a.small() < 4 ? &min : nullptr,
                                                            a.small() < 4 ? &max : nullptr);
        int64_t rawMin = 0;
        uint64_t zero = 0;
        uint64_t rawMax = 0;
        korvex_hw_oscilloscope_channel_get_data_raw_value_min(h, c);
        korvex_hw_oscilloscope_channel_get_data_raw_value_zero(h, c);
        korvex_hw_oscilloscope_channel_get_data_raw_value_max(h, c);
        // Three separate draws give eight combinations of null and valid outputs, so no output can
        // be assumed present because another one is.
        korvex_hw_oscilloscope_channel_get_data_raw_value_range(h, c, a.small() < 4 ? &rawMin : nullptr,
                                                                a.small() < 4 ? &zero : nullptr,
                                                                a.small() < 4 ? &rawMax : nullptr);
        korvex_hw_oscilloscope_channel_is_range_max_reachable(h, c);
        korvex_hw_oscilloscope_channel_get_data_raw_type(h, c);
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        korvex_hw_oscilloscope_channel_has_trigger(h, c);
        // Passing small() directly allows zero as well as several low bits at once: 3 sets bits 0
        // and 1.
        korvex_hw_oscilloscope_channel_has_trigger_ex(h, c, a.small());
        korvex_hw_oscilloscope_channel_trigger_is_available(h, c);
        korvex_hw_oscilloscope_channel_trigger_is_triggered(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_enabled(h, c);
        korvex_hw_oscilloscope_channel_trigger_set_enabled(h, c, a.small() < 4);
        korvex_hw_oscilloscope_channel_trigger_get_kinds(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_kinds_ex(h, c, a.small());
        korvex_hw_oscilloscope_channel_trigger_get_kind(h, c);
        // The kind is changed before the conditions are queried and set, so the plain condition
        // calls run against whatever kind is then in effect.
        korvex_hw_oscilloscope_channel_trigger_set_kind(h, c, anyWideMask(a));
        korvex_hw_oscilloscope_channel_trigger_get_conditions(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(h, c, a.small(), anyWideMask(a));
        korvex_hw_oscilloscope_channel_trigger_get_condition(h, c);
        // The cast keeps the low 32 bits, so a single bit at position 32 or higher turns into 0.
        // An empty condition therefore turns up here more often than the mask helper alone
        // suggests.
        korvex_hw_oscilloscope_channel_trigger_set_condition(h, c, static_cast<uint32_t>(anyWideMask(a)));
        korvex_hw_oscilloscope_channel_trigger_get_level_modes(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_level_mode(h, c);
        korvex_hw_oscilloscope_channel_trigger_set_level_mode(h, c, a.small());
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        // Mostly 0 to 2, otherwise any index. It is shared by the level, hysteresis and time
        // calls, so one bad index is tried against all three.
        const uint32_t index = a.small() < 6 ? a.small() % 3 : a.any();
        korvex_hw_oscilloscope_channel_trigger_get_level_count(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_level(h, c, index);
        korvex_hw_oscilloscope_channel_trigger_set_level(h, c, index, anyValue(a));
        korvex_hw_oscilloscope_channel_trigger_get_hysteresis_count(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_hysteresis(h, c, index);
        korvex_hw_oscilloscope_channel_trigger_set_hysteresis(h, c, index, anyValue(a));
        korvex_hw_oscilloscope_channel_trigger_get_time_count(h, c);
        korvex_hw_oscilloscope_channel_trigger_get_time(h, c, index);
        korvex_hw_oscilloscope_channel_trigger_set_time(h, c, index, anyValue(a));
        korvex_hw_oscilloscope_channel_trigger_verify_time(h, c, index, anyValue(a));
        // Draws a fresh time and passes further values along with it, so channel, index, time and
        // masks can all be bad in the same call.
        korvex_hw_oscilloscope_channel_trigger_verify_time_ex(h, c, index, anyValue(a), a.small(), anyValue(a),
                                                              anyWideMask(a), static_cast<uint32_t>(anyWideMask(a)));
      },
      [](korvex_hw_handle h, Arguments& a) {
        const uint16_t c = anyChannel(a);
        // The answer is not used to skip anything: the demo functions below are called whether or
        // not the handle belongs to a demo device.
        korvex_hw_oscilloscope_is_demo(h);
        korvex_hw_oscilloscope_channel_demo_get_signal(h, c);
        // A small number about as often as a wild one. The second small() is a new draw, so it is
        // not limited to values below 4.
        korvex_hw_oscilloscope_channel_demo_set_signal(h, c, a.small() < 4 ? a.small() : a.any());
        korvex_hw_oscilloscope_channel_demo_has_amplitude(h, c);
        korvex_hw_oscilloscope_channel_demo_get_amplitude(h, c);
        // Each demo setter from here on runs without looking at the matching has_ query, so
        // properties a channel does not offer are written too.
        korvex_hw_oscilloscope_channel_demo_set_amplitude(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_demo_has_frequency(h, c);
        korvex_hw_oscilloscope_channel_demo_get_frequency(h, c);
        korvex_hw_oscilloscope_channel_demo_set_frequency(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_demo_has_offset(h, c);
        korvex_hw_oscilloscope_channel_demo_get_offset(h, c);
        korvex_hw_oscilloscope_channel_demo_set_offset(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_demo_has_symmetry(h, c);
        korvex_hw_oscilloscope_channel_demo_get_symmetry(h, c);
        korvex_hw_oscilloscope_channel_demo_set_symmetry(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_demo_has_phase(h, c);
        korvex_hw_oscilloscope_channel_demo_get_phase(h, c);
        korvex_hw_oscilloscope_channel_demo_set_phase(h, c, anyValue(a));
        korvex_hw_oscilloscope_channel_demo_has_noise_enabled(h, c);
        korvex_hw_oscilloscope_channel_demo_get_noise_enabled(h, c);
        korvex_hw_oscilloscope_channel_demo_set_noise_enabled(h, c, a.small() < 4);
      },
  };
}

}  // namespace korvex::hw::testing
