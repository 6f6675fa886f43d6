/*
 * Builds the calls that drive the generator exports with random and awkward arguments. The helpers
 * at the top turn the shared random source into doubles, bit masks, counts, flags, optional
 * pointers and sample buffers, and the list below groups the exports by property. Within an entry
 * the plain getters, setters and verify calls run on the same handle, so a setter can change what
 * later calls meet. Results are dropped: an entry shows that the exports come back, not that their
 * answers are right. A pointer must always go with a count that fits it, or be null.
 */
#include <cmath>
#include <iterator>
#include <limits>

#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {
namespace {

// Doubles that probe the checks: out of every range, NaN, infinities, zero,
// negative, one period of slack, and plain values.
double anyDouble(Arguments& a) {
  // Some of these pass a simple sign check and cause trouble later: -0.0 equals zero, the smallest
  // denormal is above zero yet its reciprocal overflows to infinity, and the largest double
  // overflows when doubled.
  static const double special[] = {0.0,
                                   -0.0,
                                   -1.0,
                                   0.5,
                                   1e-12,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::denorm_min(),
                                   1e9};
  // Half of all draws come from the table, so each of its 11 values turns up about once in 22.
  if (a.rng() % 2 == 0) return special[a.rng() % std::size(special)];
  // The exponent runs from -24 to 4 in steps of 4, which spreads the values over many sizes. A
  // draw of 3000000000 becomes about 178.8 with the smallest exponent and stays 3000000000 with
  // exponent 0. The result is never negative; only the table gives negative values.
  return std::ldexp(static_cast<double>(a.any()), static_cast<int>(a.small()) * 4 - 24);
}

// A signal type, frequency mode or mode: mostly one low bit, sometimes none,
// several or a far one.
uint32_t anyBits(Arguments& a) {
  switch (a.small()) {
    case 0: return 0;
    case 1: return a.any();
    // Six draws in eight end here with a single bit from 1 to 2048.
    default: return 1u << (a.rng() % 12);
  }
}
// One draw in eight shifts a 32-bit value left by up to 7, so bits up to 38 can be set and the
// upper half of the 64-bit mode is reached. The value is widened before the shift, as those bits
// would be lost otherwise.
uint64_t anyMode(Arguments& a) { return a.small() == 0 ? uint64_t{a.any()} << a.small() : uint64_t{anyBits(a)}; }
uint64_t anyCount(Arguments& a) {
  switch (a.small()) {
    case 0: return 0;
    // Two draws fill the upper and lower halves, so counts near the 64-bit limit occur, where a
    // multiplication or addition can wrap.
    case 1: return uint64_t{a.any()} << 32 | a.any();
    // Most counts are 0 to 299, small enough that some can be accepted.
    default: return a.rng() % 300;
  }
}
bool anyFlag(Arguments& a) { return a.small() < 4; }

// Gives null half the time. Each pointer is drawn on its own, so a min and max pair occurs with
// both, either one or neither present. The value is taken by reference because the pointer must
// refer to the caller's variable, not to a copy.
template <typename Value>
Value* maybe(Arguments& a, Value& value) {
  return a.small() < 4 ? &value : nullptr;
}

// Samples for the loading calls: a real buffer with a count it holds, no
// buffer with any count, or a count beyond every instrument's waveform (which
// is refused before any sample is read).
struct Samples {
  // Both arrays have the 64 elements that sampleBuffer demands in its parameter type.
  float floats[64] = {};
  uint16_t raws[64] = {};
};

// Taking the array by reference fixes its size at 64, so a shorter buffer does not compile. The
// count is set on every path and belongs to the returned pointer alone.
template <typename Sample>
const Sample* sampleBuffer(Arguments& a, Sample (&buffer)[64], uint64_t& count) {
  switch (a.small()) {
    case 0: count = anyCount(a); return nullptr;
    // This is about 10^12 samples against the 64 in the buffer, so the call depends on the length
    // being checked before the copying starts.
    case 1: count = uint64_t{1} << 40; return buffer;
    // The remainder of 65 lets both ends occur: an empty load with a real buffer, and all 64
    // samples.
    default: count = a.rng() % 65; return buffer;
  }
}

}  // namespace

// The lambdas capture nothing and keep no state of their own apart from one static sample buffer,
// so the entries can be run in any order and any number of times.
std::vector<Call> generatorCalls() {
  return {
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_generator_is_controllable(h);
        korvex_hw_generator_get_signal_types(h);
        korvex_hw_generator_get_signal_type(h);
        // May carry no bit, several bits or an unknown one, so the setter meets values that name
        // no single signal type.
        korvex_hw_generator_set_signal_type(h, anyBits(a));
        korvex_hw_generator_get_frequency_mode(h);
        korvex_hw_generator_get_frequency_modes(h);
        // The _ex calls get their settings as arguments, drawn separately from those given to the
        // setters, so they need not match the state of the instrument.
        korvex_hw_generator_get_frequency_modes_ex(h, anyBits(a));
        korvex_hw_generator_set_frequency_mode(h, anyBits(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_generator_has_amplitude(h);
        korvex_hw_generator_has_amplitude_ex(h, anyBits(a));
        korvex_hw_generator_get_amplitude(h);
        korvex_hw_generator_get_amplitude_min(h);
        korvex_hw_generator_get_amplitude_max(h);
        double min = 0;
        double max = 0;
        // The locals start at zero and are never read afterwards; they only give the export
        // somewhere to write.
        korvex_hw_generator_get_amplitude_min_max_ex(h, anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_amplitude(h, anyDouble(a));
        korvex_hw_generator_verify_amplitude(h, anyDouble(a));
        // A quarter of the draws use the largest 32-bit value and the rest 0 to 7, so the index
        // falls both inside and beyond a short list of ranges.
        const uint32_t range = a.small() < 2 ? 0xFFFFFFFFu : a.small();
        korvex_hw_generator_verify_amplitude_ex(h, anyDouble(a), anyBits(a), range, anyDouble(a), anyFlag(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double list[8] = {};
        const bool withList = a.small() < 4;
        // With the array the length is 0 to 8, which never exceeds its 8 elements; without it the
        // length may be anything, since there is nothing to overrun.
        korvex_hw_generator_get_amplitude_ranges(h, withList ? list : nullptr, withList ? a.rng() % 9 : a.any());
        korvex_hw_generator_get_amplitude_range(h);
        korvex_hw_generator_set_amplitude_range(h, anyDouble(a));
        korvex_hw_generator_get_amplitude_auto_ranging(h);
        korvex_hw_generator_set_amplitude_auto_ranging(h, anyFlag(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_frequency(h);
        korvex_hw_generator_has_frequency_ex(h, anyBits(a), anyBits(a));
        korvex_hw_generator_get_frequency(h);
        korvex_hw_generator_get_frequency_min(h);
        korvex_hw_generator_get_frequency_max(h);
        // Takes one set of bits where the _ex form below takes two, so the two checks are reached
        // separately.
        korvex_hw_generator_get_frequency_min_max(h, anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_get_frequency_min_max_ex(h, anyBits(a), anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_frequency(h, anyDouble(a));
        korvex_hw_generator_verify_frequency(h, anyDouble(a));
        // The count and the last double are drawn independently of the frequency, so zero,
        // infinity and NaN can meet in the same calculation.
        korvex_hw_generator_verify_frequency_ex(h, anyDouble(a), anyBits(a), anyBits(a), anyCount(a), anyDouble(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_offset(h);
        korvex_hw_generator_has_offset_ex(h, anyBits(a));
        korvex_hw_generator_get_offset(h);
        korvex_hw_generator_get_offset_min(h);
        korvex_hw_generator_get_offset_max(h);
        korvex_hw_generator_get_offset_min_max_ex(h, anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_offset(h, anyDouble(a));
        korvex_hw_generator_verify_offset(h, anyDouble(a));
        // The offset and the second double are separate draws, so a plain offset can come with a
        // NaN or infinite partner and the other way round.
        korvex_hw_generator_verify_offset_ex(h, anyDouble(a), anyBits(a), anyDouble(a), anyFlag(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_phase(h);
        korvex_hw_generator_has_phase_ex(h, anyBits(a));
        korvex_hw_generator_get_phase(h);
        korvex_hw_generator_get_phase_min(h);
        korvex_hw_generator_get_phase_max(h);
        korvex_hw_generator_get_phase_min_max_ex(h, anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_phase(h, anyDouble(a));
        korvex_hw_generator_verify_phase(h, anyDouble(a));
        // Phase takes only the signal bits besides its value, so a bad double and a bad mask are
        // the two things that can go wrong at once.
        korvex_hw_generator_verify_phase_ex(h, anyDouble(a), anyBits(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_symmetry(h);
        korvex_hw_generator_has_symmetry_ex(h, anyBits(a));
        korvex_hw_generator_get_symmetry(h);
        korvex_hw_generator_get_symmetry_min(h);
        korvex_hw_generator_get_symmetry_max(h);
        korvex_hw_generator_get_symmetry_min_max_ex(h, anyBits(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_symmetry(h, anyDouble(a));
        korvex_hw_generator_verify_symmetry(h, anyDouble(a));
        korvex_hw_generator_verify_symmetry_ex(h, anyDouble(a), anyBits(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_width(h);
        korvex_hw_generator_has_width_ex(h, anyBits(a));
        korvex_hw_generator_get_width(h);
        korvex_hw_generator_get_width_min(h);
        korvex_hw_generator_get_width_max(h);
        // The double between the mask and the pointers can be zero or denormal, which matters
        // wherever a limit is found by dividing by it.
        korvex_hw_generator_get_width_min_max_ex(h, anyBits(a), anyDouble(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_width(h, anyDouble(a));
        korvex_hw_generator_verify_width(h, anyDouble(a));
        korvex_hw_generator_verify_width_ex(h, anyDouble(a), anyBits(a), anyDouble(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_has_edge_time(h);
        korvex_hw_generator_has_edge_time_ex(h, anyBits(a));
        korvex_hw_generator_get_leading_edge_time(h);
        korvex_hw_generator_get_leading_edge_time_min(h);
        korvex_hw_generator_get_leading_edge_time_max(h);
        // Four doubles are drawn here, each from the table half the time, so about 15 calls in 16
        // carry at least one value from it.
        korvex_hw_generator_get_leading_edge_time_min_max_ex(h, anyBits(a), anyDouble(a), anyDouble(a), anyDouble(a),
                                                             anyDouble(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_leading_edge_time(h, anyDouble(a));
        korvex_hw_generator_verify_leading_edge_time(h, anyDouble(a));
        korvex_hw_generator_verify_leading_edge_time_ex(h, anyDouble(a), anyBits(a), anyDouble(a), anyDouble(a),
                                                        anyDouble(a), anyDouble(a));
        // The trailing edge gets the same calls as the leading edge with fresh draws, so a check
        // present for only one of them would show.
        korvex_hw_generator_get_trailing_edge_time(h);
        korvex_hw_generator_get_trailing_edge_time_min(h);
        korvex_hw_generator_get_trailing_edge_time_max(h);
        korvex_hw_generator_get_trailing_edge_time_min_max_ex(h, anyBits(a), anyDouble(a), anyDouble(a), anyDouble(a),
                                                              anyDouble(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_trailing_edge_time(h, anyDouble(a));
        korvex_hw_generator_verify_trailing_edge_time(h, anyDouble(a));
        korvex_hw_generator_verify_trailing_edge_time_ex(h, anyDouble(a), anyBits(a), anyDouble(a), anyDouble(a),
                                                         anyDouble(a), anyDouble(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_generator_get_modes(h);
        korvex_hw_generator_get_modes_native(h);
        korvex_hw_generator_get_modes_ex(h, anyBits(a), anyBits(a));
        korvex_hw_generator_get_mode(h);
        // Set from the 64-bit helper, so a mode with bits above the lower 32 must not be cut down
        // to a valid one on its way in.
        korvex_hw_generator_set_mode(h, anyMode(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint64_t min = 0;
        uint64_t max = 0;
        korvex_hw_generator_is_burst_active(h);
        korvex_hw_generator_get_burst_count(h);
        korvex_hw_generator_get_burst_count_min(h);
        korvex_hw_generator_get_burst_count_max(h);
        // The mode here need not be the one in force, so the limits are asked for modes the
        // instrument may not have.
        korvex_hw_generator_get_burst_count_min_max_ex(h, anyMode(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_burst_count(h, anyCount(a));
        korvex_hw_generator_get_burst_sample_count(h);
        korvex_hw_generator_get_burst_sample_count_min(h);
        korvex_hw_generator_get_burst_sample_count_max(h);
        korvex_hw_generator_get_burst_sample_count_min_max_ex(h, anyMode(a), maybe(a, min), maybe(a, max));
        // A count of 0 or one near the 64-bit limit can arrive here, in whatever mode an earlier
        // call has left behind.
        korvex_hw_generator_set_burst_sample_count(h, anyCount(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint64_t min = 0;
        uint64_t max = 0;
        korvex_hw_generator_get_burst_segment_count(h);
        korvex_hw_generator_get_burst_segment_count_min(h);
        korvex_hw_generator_get_burst_segment_count_max(h);
        // Mode, two masks, a double and a count are all drawn apart, so most combinations do not
        // belong together and the order of the export's checks matters.
        korvex_hw_generator_get_burst_segment_count_min_max_ex(h, anyMode(a), anyBits(a), anyBits(a), anyDouble(a),
                                                               anyCount(a), maybe(a, min), maybe(a, max));
        korvex_hw_generator_set_burst_segment_count(h, anyCount(a));
        korvex_hw_generator_verify_burst_segment_count(h, anyCount(a));
        korvex_hw_generator_verify_burst_segment_count_ex(h, anyCount(a), anyMode(a), anyBits(a), anyBits(a),
                                                          anyDouble(a), anyCount(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint64_t min = 0;
        uint64_t max = 0;
        korvex_hw_generator_has_data(h);
        korvex_hw_generator_has_data_ex(h, anyBits(a));
        korvex_hw_generator_get_data_length(h);
        korvex_hw_generator_get_data_length_min(h);
        korvex_hw_generator_get_data_length_max(h);
        korvex_hw_generator_get_data_length_min_max_ex(h, anyBits(a), maybe(a, min), maybe(a, max));
        // Lengths of zero and of nearly 2^64 are both possible, so rounding a length up must not
        // wrap round to a small one.
        korvex_hw_generator_verify_data_length(h, anyCount(a));
        korvex_hw_generator_verify_data_length_ex(h, anyCount(a), anyBits(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        // Static, so the arrays are built once and shared by all passes. The loading calls take
        // them as const and the samples stay zero.
        static Samples samples;
        uint64_t count = 0;
        const float* floats = sampleBuffer(a, samples.floats, count);
        korvex_hw_generator_set_data(h, floats, count);
        // Drawn again for each call, since a count left over from a null buffer could exceed the
        // 64 samples of a real one.
        floats = sampleBuffer(a, samples.floats, count);
        korvex_hw_generator_set_data_ex(h, floats, count, anyBits(a));
        // The 16-bit array goes to the raw calls whatever raw type the instrument reports, as that
        // type is not asked for here.
        const uint16_t* raws = sampleBuffer(a, samples.raws, count);
        korvex_hw_generator_set_data_raw(h, raws, count);
        raws = sampleBuffer(a, samples.raws, count);
        korvex_hw_generator_set_data_raw_ex(h, raws, count, anyBits(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        // The minimum is signed while zero and maximum are unsigned, so the three variables cannot
        // share one type.
        int64_t min = 0;
        uint64_t zero = 0;
        uint64_t max = 0;
        korvex_hw_generator_get_data_raw_type(h);
        korvex_hw_generator_get_data_raw_value_min(h);
        korvex_hw_generator_get_data_raw_value_zero(h);
        korvex_hw_generator_get_data_raw_value_max(h);
        // Three independent pointers give eight combinations of present and null, so each output
        // has to be checked on its own.
        korvex_hw_generator_get_data_raw_value_range(h, maybe(a, min), maybe(a, zero), maybe(a, max));
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_generator_get_output_enable(h);
        korvex_hw_generator_set_output_enable(h, anyFlag(a));
        korvex_hw_generator_has_output_invert(h);
        korvex_hw_generator_get_output_invert(h);
        korvex_hw_generator_set_output_invert(h, anyFlag(a));
        // One of the two is called per pass with equal chance, so later entries can meet a running
        // generator as well as a stopped one.
        if (a.small() < 4) {
          korvex_hw_generator_start(h);
        } else {
          korvex_hw_generator_stop(h);
        }
        // Read after the start or stop so that the status is also asked right after a change.
        korvex_hw_generator_get_status(h);
        korvex_hw_generator_is_running(h);
      },
      [](korvex_hw_handle h, Arguments& a) {
        double min = 0;
        double max = 0;
        korvex_hw_generator_get_output_value_min(h);
        korvex_hw_generator_get_output_value_max(h);
        // Unlike the two single getters above, this one writes through pointers and has to cope
        // with either being null.
        korvex_hw_generator_get_output_value_min_max(h, maybe(a, min), maybe(a, max));
        korvex_hw_generator_get_resolution(h);
        korvex_hw_generator_get_impedance(h);
        korvex_hw_generator_get_connector_type(h);
        korvex_hw_generator_is_differential(h);
      },
  };
}

}  // namespace korvex::hw::testing
