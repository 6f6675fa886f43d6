/*
 * Turns a channel's trigger settings into an object that searches blocks of raw samples.
 * createSoftwareTrigger picks the sample type, create converts levels and times and chooses a
 * class for the trigger kind, and that class calls the matching math library kernel. A search
 * returns a position within the block, or the block's sample count when the kernel returns
 * non-zero. Except for the outside-window search, state_ is carried from call to call, so
 * consecutive blocks must go to the same object in order.
 */
#include "drivers/demo/software_trigger.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <libkorvex-m.h>

namespace korvex::hw::Trigger {

// Each stateful search hands state_ to the library, so it is released once, when the object ends.
Trigger::~Trigger() { korvex_m_state_free(&state_); }

template <typename Kernel, typename... Args>
uint64_t Trigger::searchWithState(Kernel kernel, const void* samples, uint64_t count, Args... args) {
  uint64_t position = 0;
  // The kernel's own arguments sit between the sample count and the two output pointers. In a
  // block of 1000 samples, position 250 returns 250 and a non-zero status returns 1000, which is
  // no valid index, so callers can tell the two apart.
  if (kernel(samples, count, args..., &position, &state_) != 0) return count;
  return position;
}

namespace {

// The math library's searches for one sample type. Integer levels travel as
// 32-bit codes.
template <typename T>
struct Kernels;

// Builds the table that ties a sample type to the library's suffix. Some names differ: the
// library's "any" runt serves either polarity, and its positive and negative intervals serve the
// rising and falling ones. Kernels has no general definition, so a sample type without a line
// below does not compile.
#define KORVEX_TRIGGER_KERNELS(T, suffix)                                                  \
  template <>                                                                              \
  struct Kernels<T> {                                                                      \
    static constexpr auto rising = &korvex_m_trigger_edge_rising_##suffix;                 \
    static constexpr auto falling = &korvex_m_trigger_edge_falling_##suffix;               \
    static constexpr auto inside = &korvex_m_trigger_window_inside_##suffix;               \
    static constexpr auto outside = &korvex_m_trigger_window_outside_##suffix;             \
    static constexpr auto enter = &korvex_m_trigger_window_enter_##suffix;                 \
    static constexpr auto exit = &korvex_m_trigger_window_exit_##suffix;                   \
    static constexpr auto pulsePositive = &korvex_m_trigger_pulse_width_positive_##suffix; \
    static constexpr auto pulseNegative = &korvex_m_trigger_pulse_width_negative_##suffix; \
    static constexpr auto runtPositive = &korvex_m_trigger_runt_pulse_positive_##suffix;   \
    static constexpr auto runtNegative = &korvex_m_trigger_runt_pulse_negative_##suffix;   \
    static constexpr auto runtEither = &korvex_m_trigger_runt_pulse_any_##suffix;          \
    static constexpr auto intervalRising = &korvex_m_trigger_interval_positive_##suffix;   \
    static constexpr auto intervalFalling = &korvex_m_trigger_interval_negative_##suffix;  \
  };
KORVEX_TRIGGER_KERNELS(uint8_t, u8)
KORVEX_TRIGGER_KERNELS(uint16_t, u16)
KORVEX_TRIGGER_KERNELS(float, f32)
#undef KORVEX_TRIGGER_KERNELS

template <typename T>
using Level = std::conditional_t<std::is_same_v<T, float>, float, uint32_t>;

// Wraps a kernel that takes typed samples so the base can hand it the block.
template <typename T, typename Kernel>
auto typed(Kernel kernel) {
  // The trailing arguments are passed on unchanged, so one wrapper fits kernels with two levels,
  // four levels or levels with times.
  return [kernel](const void* samples, uint64_t count, auto... rest) {
    return kernel(static_cast<const T*>(samples), count, rest...);
  };
}

// Selects one search of Kernels<T>.
enum class Kind {
  // The outside-window search has no value here, because it has a class of its own.
  RisingEdge,
  FallingEdge,
  InsideWindow,
  EnterWindow,
  ExitWindow,
  PulseWidthPositive,
  PulseWidthNegative,
  RuntPulsePositive,
  RuntPulseNegative,
  RuntPulseEither,
  IntervalRising,
  IntervalFalling,
};

// Serves the rising edge, falling edge and inside-window kinds. Any other kind would fall to the
// inside-window search through the default case, so create must pass only these three.
template <typename T>
class TwoLevels final : public Trigger {
 public:
  TwoLevels(Kind kind, T first, T second) : kind_(kind), first_(first), second_(second) {}
  uint64_t search(const void* samples, uint64_t count) override {
    // Levels are kept in the sample type and widened only for the call: a uint8_t level of 200
    // travels as the 32-bit value 200.
    const auto a = static_cast<Level<T>>(first_);
    const auto b = static_cast<Level<T>>(second_);
    switch (kind_) {
      case Kind::RisingEdge: return searchWithState(typed<T>(Kernels<T>::rising), samples, count, a, b);
      case Kind::FallingEdge: return searchWithState(typed<T>(Kernels<T>::falling), samples, count, a, b);
      default: return searchWithState(typed<T>(Kernels<T>::inside), samples, count, a, b);
    }
  }

 private:
  Kind kind_;
  T first_;
  T second_;
};

// Keeps nothing between blocks.
template <typename T>
class OutsideWindow final : public Trigger {
 public:
  OutsideWindow(T upper, T lower) : upper_(upper), lower_(lower) {}
  uint64_t search(const void* samples, uint64_t count) override {
    // This kernel takes no state pointer, so it is called directly and not through
    // searchWithState; the result follows the same convention.
    uint64_t position = 0;
    if (Kernels<T>::outside(static_cast<const T*>(samples), count, static_cast<Level<T>>(upper_),
                            static_cast<Level<T>>(lower_), &position) != 0)
      return count;
    return position;
  }

 private:
  T upper_;
  T lower_;
};

// Serves entering and leaving a window; whatever is not EnterWindow runs the exit search. The
// meaning of a to d depends on the kind and is set by the argument order in create.
template <typename T>
class FourLevels final : public Trigger {
 public:
  FourLevels(Kind kind, T a, T b, T c, T d) : kind_(kind), a_(a), b_(b), c_(c), d_(d) {}
  uint64_t search(const void* samples, uint64_t count) override {
    const auto a = static_cast<Level<T>>(a_), b = static_cast<Level<T>>(b_);
    const auto c = static_cast<Level<T>>(c_), d = static_cast<Level<T>>(d_);
    if (kind_ == Kind::EnterWindow) return searchWithState(typed<T>(Kernels<T>::enter), samples, count, a, b, c, d);
    return searchWithState(typed<T>(Kernels<T>::exit), samples, count, a, b, c, d);
  }

 private:
  Kind kind_;
  T a_, b_, c_, d_;
};

// Serves the kinds that also compare a duration. The times are already sample counts, so the
// object is valid only for the sample rate it was created with.
template <typename T>
class Timed final : public Trigger {
 public:
  Timed(Kind kind, T first, T second, uint32_t condition, uint32_t time1, uint32_t time2)
      : kind_(kind), first_(first), second_(second), condition_(condition), time1_(time1), time2_(time2) {}
  uint64_t search(const void* samples, uint64_t count) override {
    const auto a = static_cast<Level<T>>(first_);
    const auto b = static_cast<Level<T>>(second_);
    // Supplies the arguments these kernels share, so the switch below only has to choose the
    // kernel.
    auto run = [&](auto kernel) {
      return searchWithState(typed<T>(kernel), samples, count, a, b, condition_, time1_, time2_);
    };
    switch (kind_) {
      case Kind::PulseWidthPositive: return run(Kernels<T>::pulsePositive);
      case Kind::PulseWidthNegative: return run(Kernels<T>::pulseNegative);
      case Kind::RuntPulsePositive: return run(Kernels<T>::runtPositive);
      case Kind::RuntPulseNegative: return run(Kernels<T>::runtNegative);
      case Kind::RuntPulseEither: return run(Kernels<T>::runtEither);
      case Kind::IntervalRising: return run(Kernels<T>::intervalRising);
      default: return run(Kernels<T>::intervalFalling);
    }
  }

 private:
  Kind kind_;
  T first_;
  T second_;
  uint32_t condition_;
  uint32_t time1_;
  uint32_t time2_;
};

// Truncation toward zero for the integer types, single precision for float;
// values beyond the type's range saturate.
template <typename T>
T toSample(double value) {
  if constexpr (std::is_same_v<T, float>) {
    return static_cast<float>(value);
  } else {
    // Converting an out-of-range double to an integer is undefined, so both ends are clamped
    // first. For uint8_t, 127.9 gives 127, -3 gives 0 and 300 gives 255; the negated comparison
    // also sends NaN to 0.
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
  }
}

// Seconds to samples, halves away from zero, saturated to 32 bits.
uint32_t toSampleCount(double seconds, double sampleRate) {
  // 1.5 µs at 1 MHz is 1.5 samples and becomes 2; 0.4 samples become 0.
  const double samples = std::round(seconds * sampleRate);
  if (!(samples > 0)) return 0;
  // 10 s at 1 GHz would be 10,000,000,000 samples and is held at 4294967295, since the cast below
  // is undefined beyond that.
  if (samples >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(samples);
}

template <typename T>
std::unique_ptr<Trigger> create(const OscilloscopeChannelSettings& channel, double sampleRate, const Levels& l) {
  // All six levels are converted up front, though a kind uses only two or four of them.
  const T u = toSample<T>(l.upper), up = toSample<T>(l.upperPlus), um = toSample<T>(l.upperMinus);
  const T lo = toSample<T>(l.lower), lp = toSample<T>(l.lowerPlus), lm = toSample<T>(l.lowerMinus);
  // The condition and both times reach only the Timed searches; the other kinds ignore them.
  const auto condition = static_cast<uint32_t>(channel.triggerCondition);
  const uint32_t t1 = toSampleCount(channel.triggerTimes[0], sampleRate);
  const uint32_t t2 = toSampleCount(channel.triggerTimes[1], sampleRate);
  auto timed = [&](Kind kind, T a, T b) { return std::make_unique<Timed<T>>(kind, a, b, condition, t1, t2); };
  switch (channel.triggerKind) {
    // Level order matters and differs by kind: rising passes the minus level first, falling the
    // plus level. All levels share type T, so a swapped pair would still compile.
    case kTriggerKindRising: return std::make_unique<TwoLevels<T>>(Kind::RisingEdge, um, u);
    case kTriggerKindFalling: return std::make_unique<TwoLevels<T>>(Kind::FallingEdge, up, u);
    case kTriggerKindInWindow: return std::make_unique<TwoLevels<T>>(Kind::InsideWindow, u, lo);
    case kTriggerKindOutWindow: return std::make_unique<OutsideWindow<T>>(u, lo);
    case kTriggerKindEdge:
    // The edge kind has no search of its own: it runs the window-entry search on the same four
    // levels.
    case kTriggerKindEnterWindow: return std::make_unique<FourLevels<T>>(Kind::EnterWindow, up, u, lm, lo);
    case kTriggerKindExitWindow: return std::make_unique<FourLevels<T>>(Kind::ExitWindow, um, u, lp, lo);
    // The positive pulse takes the plus level before the upper one, while the negative pulse takes
    // the upper level before the minus one. The two interval kinds mirror this: rising is given u
    // and um, falling up and u.
    case kTriggerKindPulsePositive: return timed(Kind::PulseWidthPositive, up, u);
    case kTriggerKindPulseNegative: return timed(Kind::PulseWidthNegative, u, um);
    case kTriggerKindRuntPulsePositive: return timed(Kind::RuntPulsePositive, u, lo);
    case kTriggerKindRuntPulseNegative: return timed(Kind::RuntPulseNegative, u, lo);
    case kTriggerKindRuntPulseEither: return timed(Kind::RuntPulseEither, u, lo);
    case kTriggerKindPeriodRising: return timed(Kind::IntervalRising, u, um);
    case kTriggerKindPeriodFalling: return timed(Kind::IntervalFalling, up, u);
    // A kind without a case here, such as the pulse width of either polarity, yields null, so
    // callers must test the result.
    default: return nullptr;
  }
}

}  // namespace

// rawType must be the type the blocks really hold, because search takes untyped memory and casts
// it to that type. A 12-bit demo channel, for example, stores UInt16 and needs the uint16_t
// searches. The caller owns the returned object.
std::unique_ptr<Trigger> createSoftwareTrigger(const OscilloscopeChannelSettings& channel, DataRawType rawType,
                                               double sampleRate, const Levels& levels) {
  switch (rawType) {
    case DataRawType::UInt8: return create<uint8_t>(channel, sampleRate, levels);
    case DataRawType::UInt16: return create<uint16_t>(channel, sampleRate, levels);
    case DataRawType::Float32: return create<float>(channel, sampleRate, levels);
    // A raw type with no kernels gives null, just as an unsupported trigger kind does.
    default: return nullptr;
  }
}

}  // namespace korvex::hw::Trigger
