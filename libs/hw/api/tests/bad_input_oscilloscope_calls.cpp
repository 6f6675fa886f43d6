/*
 * Builds a list of callbacks that push odd arguments into the oscilloscope functions of the C API.
 * Each callback gets a device handle and an Arguments source, and all but the first turn draws
 * from that source into doubles, masks, offsets, counts or null pointers and pass them straight
 * on. Return values are dropped, so a callback judges nothing itself and only has to get through
 * its calls. The callbacks that fetch samples share one set of buffers per thread. No callback
 * captures state or relies on another having run.
 */
#include <cmath>
#include <limits>

#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {
namespace {

// Doubles that probe the checks: out of every range, NaN, infinities, zero,
// negative, and plain values.
double anyScopeDouble(Arguments& a) {
  // NaN is false in every ordered comparison, so a check written as x < min || x > max lets it
  // through. Negative zero compares equal to 0.0, so x < 0 does not catch it either.
  static const double special[] = {0.0,
                                   -0.0,
                                   -1.0,
                                   -0.5,
                                   1e-13,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::max(),
                                   1e9};
  // An even draw takes a table entry. An odd one falls through to ldexp, which multiplies by a
  // power of two: small() of 0 scales by 2^-20, turning 1048576 into 1.0, and small() of 5 leaves
  // the value as it is.
  if (a.rng() % 2 == 0) return special[a.rng() % std::size(special)];
  return std::ldexp(static_cast<double>(a.any()), static_cast<int>(a.small()) * 4 - 20);
}

// A mode-like mask: usually one low bit, sometimes garbage.
uint32_t anyMask(Arguments& a) { return a.small() < 6 ? 1u << a.small() : a.any(); }

// The rows below and anyFittingCount() both use this constant, so changing it moves the buffer
// size and the largest count together.
constexpr uint64_t kRoom = 64;

// Sample buffers with room for kRoom samples of any raw type, and a count that
// fits them, so the calls stay within what a caller provides.
struct SampleBuffers {
  // Declared as double so that each row is aligned and large enough for 64 elements of up to
  // double's size. Float samples fill only the front part of a row.
  double data[8][kRoom] = {};
  float* floats[8] = {};
  void* raws[8] = {};
  SampleBuffers() {
    for (int i = 0; i < 8; ++i) {
      // These pointers lead into this same object. A copied SampleBuffers would still point at the
      // rows of its source, so use it through the reference that samples() returns.
      floats[i] = reinterpret_cast<float*>(data[i]);
      raws[i] = data[i];
    }
  }
};

// The buffers are built on a thread's first call and live until that thread ends, so callbacks on
// different threads never write to the same rows. Old samples stay in place between calls.
SampleBuffers& samples() {
  thread_local SampleBuffers s;
  return s;
}

// Widening to 64 bits before the shift keeps the high bits: 0x80000001 shifted by 4 gives
// 0x800000010 instead of losing its top bit. The small() that is returned or shifted by is a new
// draw, not the one tested.
uint64_t anyStart(Arguments& a) { return a.small() < 4 ? a.small() : uint64_t{a.any()} << a.small(); }
// The + 1 makes a completely full row possible: a draw of 129 gives 64, and 130 gives 0.
uint64_t anyFittingCount(Arguments& a) { return a.rng() % (kRoom + 1); }

}  // namespace

// The lambdas have no captures, so the returned list does not depend on anything local to this
// function. Whatever a callback needs beyond the handle must come from its Arguments or from
// samples().
std::vector<Call> oscilloscopeCalls() {
  return {
      [](korvex_hw_handle h, Arguments&) {
        // Starting and forcing a trigger first means the status queries are asked after a start
        // request and before the stop. No draws are needed, hence the unnamed parameter.
        korvex_hw_oscilloscope_start(h);
        korvex_hw_oscilloscope_force_trigger(h);
        korvex_hw_oscilloscope_is_running(h);
        korvex_hw_oscilloscope_is_triggered(h);
        korvex_hw_oscilloscope_is_force_triggered(h);
        korvex_hw_oscilloscope_is_timeout_triggered(h);
        korvex_hw_oscilloscope_is_data_ready(h);
        korvex_hw_oscilloscope_is_data_overflow(h);
        korvex_hw_oscilloscope_get_valid_pre_sample_count(h);
        // Stopping comes last, so this callback does not end with its own measurement still
        // requested.
        korvex_hw_oscilloscope_stop(h);
      },
      [](korvex_hw_handle h, Arguments& a) {
        SampleBuffers& s = samples();
        // Gives 0 to 8, and 8 is the number of rows and of entries in both pointer tables, so the
        // count never runs past them.
        const auto channels = static_cast<uint16_t>(a.rng() % 9);
        // C++ leaves the evaluation order of function arguments open, so the same sequence of
        // draws can land on different parameters under another compiler. Keep that in mind when
        // replaying a failure.
        korvex_hw_oscilloscope_get_data(h, a.small() == 0 ? nullptr : s.floats, channels, anyStart(a),
                                        anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw(h, a.small() == 0 ? nullptr : s.raws, channels, anyStart(a),
                                            anyFittingCount(a));
        // The 1 + keeps at least one entry in the array even when small() is 0, which the write to
        // index 0 below depends on.
        void** array = korvex_hw_pointerarray_new(1 + a.small());
        korvex_hw_pointerarray_set(array, 0, s.raws[0]);
        korvex_hw_oscilloscope_get_data_raw(h, array, static_cast<uint16_t>(a.any()), anyStart(a), anyFittingCount(a));
        // Deleted only after the last call that reads it. The row stored in entry 0 belongs to the
        // thread's SampleBuffers, not to this array.
        korvex_hw_pointerarray_delete(array);
      },
      [](korvex_hw_handle h, Arguments& a) {
        float** f = samples().floats;
        // Each channel gets its own row, so even the largest count of 64 keeps the channels from
        // overwriting one another. The two-channel and four-channel calls mix a null pointer with
        // usable ones, once in the last place and once in the first.
        korvex_hw_oscilloscope_get_data_1ch(h, f[0], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_2ch(h, f[0], nullptr, anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_3ch(h, f[0], f[1], f[2], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_4ch(h, nullptr, f[1], f[2], f[3], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_5ch(h, f[0], f[1], f[2], f[3], f[4], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_6ch(h, f[0], f[1], f[2], f[3], f[4], f[5], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_7ch(h, f[0], f[1], f[2], f[3], f[4], f[5], f[6], anyStart(a),
                                            anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_8ch(h, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], anyStart(a),
                                            anyFittingCount(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        // Same pattern as the float callback, but with untyped rows. The null sits in the first
        // place of the two-channel call here.
        void** r = samples().raws;
        korvex_hw_oscilloscope_get_data_raw_1ch(h, r[0], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_2ch(h, nullptr, r[1], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_3ch(h, r[0], r[1], r[2], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_4ch(h, r[0], r[1], r[2], r[3], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_5ch(h, r[0], r[1], r[2], r[3], r[4], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_6ch(h, r[0], r[1], r[2], r[3], r[4], r[5], anyStart(a), anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_7ch(h, r[0], r[1], r[2], r[3], r[4], r[5], r[6], anyStart(a),
                                                anyFittingCount(a));
        korvex_hw_oscilloscope_get_data_raw_8ch(h, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], anyStart(a),
                                                anyFittingCount(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint8_t list[8];
        korvex_hw_oscilloscope_get_measure_modes(h);
        korvex_hw_oscilloscope_get_measure_mode(h);
        // anyMask() draws small() a second time for the shift, so its < 6 test does not bound
        // which bit gets set.
        korvex_hw_oscilloscope_set_measure_mode(h, anyMask(a));
        korvex_hw_oscilloscope_get_resolutions(h, a.small() < 4 ? list : nullptr,
                                               a.small() < 4 ? a.rng() % 9 : a.any());
        korvex_hw_oscilloscope_get_resolution(h);
        // The cast keeps the low eight bits, so a draw of 0x1234 arrives as 0x34, or 52.
        korvex_hw_oscilloscope_set_resolution(h, static_cast<uint8_t>(a.any()));
        korvex_hw_oscilloscope_is_resolution_enhanced(h);
        korvex_hw_oscilloscope_is_resolution_enhanced_ex(h, static_cast<uint8_t>(a.any()));
        korvex_hw_oscilloscope_get_auto_resolution_modes(h);
        korvex_hw_oscilloscope_get_auto_resolution_mode(h);
        korvex_hw_oscilloscope_set_auto_resolution_mode(h, anyMask(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        // The text bytes double as a flag array. The count below stops at the size of that buffer,
        // so a non-null list is never shorter than its count, while a null list can come with a
        // nonzero count.
        const bool* enables = a.small() < 4 ? reinterpret_cast<const bool*>(a.text) : nullptr;
        const auto count = static_cast<uint16_t>(a.rng() % (sizeof a.text + 1));
        korvex_hw_oscilloscope_get_sample_rate_max(h);
        korvex_hw_oscilloscope_get_sample_rate(h);
        korvex_hw_oscilloscope_set_sample_rate(h, anyScopeDouble(a));
        korvex_hw_oscilloscope_verify_sample_rate(h, anyScopeDouble(a));
        // small() * 4 passes only multiples of four here, for example 12 for a draw of 3.
        korvex_hw_oscilloscope_verify_sample_rate_ex(h, anyScopeDouble(a), anyMask(a),
                                                     static_cast<uint8_t>(a.small() * 4), enables, count);
        // Unlike function arguments, the elements of a braced list are evaluated left to right, so
        // these four draws have a fixed order.
        double rates[4] = {anyScopeDouble(a), anyScopeDouble(a), anyScopeDouble(a), anyScopeDouble(a)};
        // One draw decides both: any count goes with no list, a list with at most its own length.
        const bool noRates = a.small() == 0;
        korvex_hw_oscilloscope_verify_sample_rates_ex(h, noRates ? nullptr : rates, noRates ? a.any() : a.rng() % 5,
                                                      anyMask(a), anyMask(a), static_cast<uint8_t>(a.small() * 4),
                                                      enables, count);
      },
      [](korvex_hw_handle h, Arguments& a) {
        const bool* enables = a.small() < 4 ? reinterpret_cast<const bool*>(a.text) : nullptr;
        const auto count = static_cast<uint16_t>(a.rng() % (sizeof a.text + 1));
        // Lengths stay moderate: a live demo instrument really measures them.
        const uint64_t length = a.small() < 2 ? 0 : a.rng() % 200000;
        korvex_hw_oscilloscope_get_record_length_max(h);
        korvex_hw_oscilloscope_get_record_length_max_ex(h, anyMask(a), static_cast<uint8_t>(a.any()));
        korvex_hw_oscilloscope_get_record_length(h);
        // The length set here is 0 or below 200000, while the verify calls below get far larger
        // values because they only ask about a length.
        korvex_hw_oscilloscope_set_record_length(h, length);
        // The multiplication binds before the shift, so small() moves the value by whole bytes: a
        // draw of 3 shifts by 24 bits. Bits pushed past the 64th are dropped.
        korvex_hw_oscilloscope_verify_record_length(h, uint64_t{a.any()} << a.small() * 8);
        korvex_hw_oscilloscope_verify_record_length_ex(h, uint64_t{a.any()} << a.small() * 8, anyMask(a),
                                                       static_cast<uint8_t>(a.any()), enables, count);
        korvex_hw_oscilloscope_get_pre_sample_ratio(h);
        // The second form gives plain ratios in steps of one seventh, such as 3 / 7.0, or about
        // 0.43. The first may hand over NaN or an infinity.
        korvex_hw_oscilloscope_set_pre_sample_ratio(h, a.small() < 4 ? anyScopeDouble(a) : a.small() / 7.0);
      },
      [](korvex_hw_handle h, Arguments& a) {
        const bool* enables = a.small() < 4 ? reinterpret_cast<const bool*>(a.text) : nullptr;
        const auto count = static_cast<uint16_t>(a.rng() % (sizeof a.text + 1));
        korvex_hw_oscilloscope_get_segment_count_max(h);
        korvex_hw_oscilloscope_get_segment_count_max_ex(h, anyMask(a));
        korvex_hw_oscilloscope_get_segment_count(h);
        korvex_hw_oscilloscope_set_segment_count(h, a.small() < 4 ? a.small() : a.any());
        korvex_hw_oscilloscope_verify_segment_count(h, a.any());
        korvex_hw_oscilloscope_verify_segment_count_ex(h, a.any(), anyMask(a), uint64_t{a.any()} << a.small() * 8,
                                                       enables, count);
        korvex_hw_oscilloscope_has_presamples_valid(h);
        korvex_hw_oscilloscope_has_presamples_valid_ex(h, anyMask(a));
        korvex_hw_oscilloscope_get_presamples_valid(h);
        korvex_hw_oscilloscope_set_presamples_valid(h, a.small() < 4);
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_oscilloscope_has_trigger(h);
        korvex_hw_oscilloscope_has_trigger_ex(h, anyMask(a));
        korvex_hw_oscilloscope_trigger_get_timeout(h);
        // Timeouts stay short enough that a live instrument's runs end.
        korvex_hw_oscilloscope_trigger_set_timeout(h, a.small() < 4 ? anyScopeDouble(a) : a.small() / 100.0);
        // Follows the probing call above so that the last timeout requested is a short, finite
        // one, such as 0.03 for a draw of 3. Without it, a huge or infinite value from that call
        // could remain in force.
        korvex_hw_oscilloscope_trigger_set_timeout(h, a.small() / 100.0);
        korvex_hw_oscilloscope_trigger_verify_timeout(h, anyScopeDouble(a));
        korvex_hw_oscilloscope_trigger_verify_timeout_ex(h, anyScopeDouble(a), anyMask(a), anyScopeDouble(a));
        korvex_hw_oscilloscope_trigger_has_delay(h);
        korvex_hw_oscilloscope_trigger_has_delay_ex(h, anyMask(a));
        korvex_hw_oscilloscope_trigger_get_delay(h);
        korvex_hw_oscilloscope_trigger_get_delay_max(h);
        korvex_hw_oscilloscope_trigger_get_delay_max_ex(h, anyMask(a), anyScopeDouble(a));
        korvex_hw_oscilloscope_trigger_set_delay(h, anyScopeDouble(a));
        korvex_hw_oscilloscope_trigger_verify_delay(h, anyScopeDouble(a));
        korvex_hw_oscilloscope_trigger_verify_delay_ex(h, anyScopeDouble(a), anyMask(a), anyScopeDouble(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        double list[4];
        // Pointer and length are chosen together: the list comes with 0 to 4 entries, null with
        // any length. The four frequency queries below reuse the pair and may overwrite the list,
        // which is never read here.
        double* out = a.small() < 4 ? list : nullptr;
        const uint32_t length = out != nullptr ? a.rng() % 5 : a.any();
        korvex_hw_oscilloscope_get_clock_sources(h);
        korvex_hw_oscilloscope_get_clock_source(h);
        korvex_hw_oscilloscope_set_clock_source(h, anyMask(a));
        korvex_hw_oscilloscope_get_clock_source_frequencies(h, out, length);
        korvex_hw_oscilloscope_get_clock_source_frequencies_ex(h, anyMask(a), out, length);
        korvex_hw_oscilloscope_get_clock_source_frequency(h);
        korvex_hw_oscilloscope_set_clock_source_frequency(h, anyScopeDouble(a));
        korvex_hw_oscilloscope_get_clock_outputs(h);
        korvex_hw_oscilloscope_get_clock_output(h);
        korvex_hw_oscilloscope_set_clock_output(h, anyMask(a));
        korvex_hw_oscilloscope_get_clock_output_frequencies(h, out, length);
        korvex_hw_oscilloscope_get_clock_output_frequencies_ex(h, anyMask(a), out, length);
        korvex_hw_oscilloscope_get_clock_output_frequency(h);
        korvex_hw_oscilloscope_set_clock_output_frequency(h, anyScopeDouble(a));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint8_t results[8];
        const bool* enables = a.small() < 4 ? reinterpret_cast<const bool*>(a.text) : nullptr;
        korvex_hw_oscilloscope_has_probelink(h);
        korvex_hw_oscilloscope_start_probelink(h);
        // Issued right after the plain start, with no wait for completion in between, so it also
        // tries a second start on a device that may still be busy.
        korvex_hw_oscilloscope_start_probelink_ex(h, enables, static_cast<uint16_t>(a.rng() % (sizeof a.text + 1)));
        korvex_hw_oscilloscope_is_probelink_completed(h);
        korvex_hw_oscilloscope_get_probelink_data(
            h, a.small() < 4 ? results : nullptr,
            a.small() < 4 ? static_cast<uint16_t>(a.rng() % 9) : static_cast<uint16_t>(a.any()));
        // Ends whatever the two starts above set going before the callback returns.
        korvex_hw_oscilloscope_stop(h);
      },
  };
}

}  // namespace korvex::hw::testing
