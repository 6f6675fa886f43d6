/*
 * Checks how trigger settings objects turn typed values into the 64-bit integers behind them and
 * back. Most tests write through a typed setter and look at the raw integer, which pins down
 * scaling, rounding, limits and bit masks separately from the getters. These use detached objects
 * that keep their own values. The later tests give the object an owner that refuses all puts and
 * gets, to see what failed reads return and how changes are reported.
 */
#include "instruments/trigger_settings.h"

#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace ts = trigger_setting;

namespace {

// Powers of two are exact as doubles, so the scaling itself adds no rounding error: 2^52 for
// fractions, 2^40 for delays and 2^32 for time-outs.
constexpr double k52 = 4503599627370496.0, k40 = 1099511627776.0, k32 = 4294967296.0;

template <class T>
ComPtr<T> Detached() {
  return ComPtr<T>(NewObject<T>());
}

// Reads the raw integer past the typed getters. The result starts at 0, which is what remains if
// Get leaves it untouched.
template <class T>
int64_t Stored(T& settings, TSettingIndex setting) {
  int64_t n = 0;
  settings.Get(setting, n);
  return n;
}

TEST(InstrumentTriggerSettings, FractionsAndTimesConvertToFixedPoint) {
  auto s = Detached<TInstrumentTriggerSettingsVirtual>();
  struct Case {
    double written;
    int64_t stored;
  };
  // Fractions are limited to 0 to 1: 1.5 is stored as 2^52 and -0.2 as 0. The values 2.5 / 2^52
  // and 3.5 / 2^52 scale back to exact halves, which become 2 and 4.
  for (const Case& c : {Case{1.5, int64_t(k52)}, Case{-0.2, 0}, Case{0.3, RoundToInt64(0.3 * k52)}, Case{2.5 / k52, 2},
                        Case{3.5 / k52, 4}}) {  // halves go to even
    s->SetPreSamples(c.written);
    EXPECT_EQ(Stored(*s, ts::PreSamples), c.stored) << c.written;
  }
  s->SetPreSamples(0.25);
  EXPECT_EQ(s->GetPreSamples(), 0.25);

  // A negative time-out is stored as exactly -1 s whatever its size, here -2^32 for -0.5.
  s->SetTimeOut(-0.5);
  EXPECT_EQ(Stored(*s, ts::TimeOut), -int64_t(k32));
  EXPECT_EQ(s->GetTimeOut(), -1);
  s->SetTimeOut(0.1);
  EXPECT_EQ(Stored(*s, ts::TimeOut), RoundToInt64(0.1 * k32));
  // One stored step is 2^-32 s, about 0.23 ns, too coarse to hold 0.1 exactly; rounding on reading
  // brings back 0.1.
  EXPECT_DOUBLE_EQ(s->GetTimeOut(), 0.1);  // to the nanosecond

  s->SetDelay(1e-3);
  EXPECT_EQ(Stored(*s, ts::Delay), RoundToInt64(1e-3 * k40));
  EXPECT_DOUBLE_EQ(s->GetDelay(), 1e-3);  // to the picosecond
}

TEST(InstrumentTriggerSettings, HoldOffCarriesThePreSamplesValidity) {
  auto s = Detached<TInstrumentTriggerSettingsVirtual>();
  EXPECT_FALSE(s->GetPreSamplesValid());
  // Validity isn't stored on its own: a hold-off of 0 means not valid and any other value means
  // valid. Negative values become -1, which is also what setting the validity to true stores after
  // a 0.
  s->SetHoldOff(-7);
  EXPECT_EQ(Stored(*s, ts::HoldOff), -1);
  EXPECT_TRUE(s->GetPreSamplesValid());
  s->SetHoldOff(100);
  EXPECT_TRUE(s->GetPreSamplesValid());
  s->SetPreSamplesValid(false);
  EXPECT_EQ(Stored(*s, ts::HoldOff), 0);
  s->SetPreSamplesValid(true);
  EXPECT_EQ(Stored(*s, ts::HoldOff), -1);
  // Bit 63 is a source like the others, so a negative integer must come back unchanged.
  s->SetSourceOR(int64_t(1ull << 63) | 5);
  EXPECT_EQ(s->GetSourceOR(), int64_t(1ull << 63) | 5);
  s->SetForceTrigger(0);
  EXPECT_EQ(s->GetForceTrigger(), 0);
}

TEST(ChannelTriggerSettings, IndexedLevelsHysteresesAndConditionTimes) {
  auto s = Detached<TChannelTriggerSettingsVirtual>();
  s->SetLevels(1, 0.3);
  EXPECT_EQ(Stored(*s, ts::Level2), RoundToInt64(0.3 * k52));
  s->SetLevel(0.5);
  s->SetHysteresises(1, 0.05);
  EXPECT_EQ(Stored(*s, ts::Level), int64_t(k52 / 2));
  EXPECT_EQ(Stored(*s, ts::Hysteresis2), RoundToInt64(0.05 * k52));
  // A snapshot of all 64 settings shows that an index outside 0 and 1 writes nothing anywhere, not
  // merely that the getter returns 0.
  std::array<int64_t, 64> before{};
  for (TSettingIndex i = 0; i < 64; ++i) before[i] = Stored(*s, i);
  s->SetLevels(2, 0.9);
  s->SetHysteresises(-1, 0.9);
  s->SetConditionTimes(2, 1);
  for (TSettingIndex i = 0; i < 64; ++i) EXPECT_EQ(Stored(*s, i), before[i]) << i;
  EXPECT_EQ(s->GetLevels(2), 0);
  EXPECT_EQ(s->GetConditionTimes(-1), 0);

  // Scaled values beyond the 64-bit range stop at its ends instead of wrapping around.
  s->SetConditionTime(1e30);
  EXPECT_EQ(Stored(*s, ts::ConditionTime), std::numeric_limits<int64_t>::max());
  s->SetConditionTimes(1, -1e30);
  EXPECT_EQ(Stored(*s, ts::ConditionTime2), std::numeric_limits<int64_t>::min());
  s->SetConditionTime(0.002);
  EXPECT_DOUBLE_EQ(s->GetConditionTime(), 0.002);
}

TEST(ChannelTriggerSettings, SingleChoicesAreOneBitMasks) {
  auto s = Detached<TChannelTriggerSettingsVirtual>();
  // A stored mask of 0 has no lowest bit to report, so the choice reads as 255.
  EXPECT_EQ(uint8_t(s->GetLevelMode()), 255);  // no bit set
  EXPECT_EQ(uint8_t(s->GetKind()), 255);
  EXPECT_EQ(uint8_t(s->GetCondition()), 255);
  s->SetLevelMode(tlmAbsolute);
  // The choice is stored as a bit: tlmAbsolute has value 1 and gives mask 2, tkAnyEdge has value 4
  // and gives 16.
  EXPECT_EQ(Stored(*s, ts::LevelMode), 2);
  EXPECT_EQ(s->GetLevelMode(), tlmAbsolute);
  EXPECT_EQ(s->GetLevelModes(), 2);
  s->SetKind(tkAnyEdge);
  EXPECT_EQ(Stored(*s, ts::Kind), 16);
  EXPECT_EQ(s->GetKind(), tkAnyEdge);
  s->SetCondition(tcOutside);
  EXPECT_EQ(Stored(*s, ts::Condition), 16);
  // With every bit written, the getters keep 15 kinds (0x7FFF) and 5 conditions (0x1F).
  s->Put(ts::Kinds, -1);
  EXPECT_EQ(s->GetKinds(), 0x7FFF);
  s->Put(ts::Conditions, -1);
  EXPECT_EQ(s->GetConditions(), 0x1F);
  s->SetUsed(true);
  EXPECT_EQ(Stored(*s, ts::Used), 1);
  s->SetHysteresesSymmetrical(true);
  EXPECT_EQ(Stored(*s, ts::HysteresesSymmetrical), 1);
}

// Settings of an owner that refuses every read.
class TRefusingOwner {
 public:
  template <class T>
  ComPtr<T> Make() {
    return ComPtr<T>(NewObject<T>(
        nullptr, [](TSettingIndex, int64_t) { return E_NOTIMPL; }, [](TSettingIndex, int64_t&) { return E_NOTIMPL; },
        [](uint32_t) { return ~TSettingMask(0); }));
  }
};

TEST(ChannelTriggerSettings, FailedReadsGiveTheFirstChoice) {
  auto s = TRefusingOwner().Make<TChannelTriggerSettings>();
  // A refused read differs from a stored 0: it gives the first choice, not 255.
  EXPECT_EQ(s->GetKind(), tkRisingEdge);
  EXPECT_EQ(s->GetCondition(), tcNone);
  EXPECT_EQ(s->GetLevelModes(), 0);
  EXPECT_EQ(s->GetLevel(), 0);
}

struct ChangeLog {
  std::vector<TSettingMask> masks;
  // Has the signature of a change handler; data is the log that was registered along with the
  // function.
  static void Record(void* data, IInterface*, uint64_t mask) { static_cast<ChangeLog*>(data)->masks.push_back(mask); }
};

TEST(ChannelTriggerSettingsEx, OwnerHearsEachChangeEvenWhileHeld) {
  auto s = TRefusingOwner().Make<TChannelTriggerSettingsEx>();
  ChangeLog owner, listener;
  s->OnChangedCalled = {&owner, &ChangeLog::Record};
  s->AddChangeHandler({&listener, &ChangeLog::Record});
  s->HoldChanges();
  s->Changed(SettingBit(ts::Level));
  s->Changed(SettingBit(ts::Kind));
  // The owner's callback runs at once for each change, although changes are held. The listener
  // hears nothing until the release, and then gets one mask with both bits joined.
  EXPECT_EQ(owner.masks, (std::vector<TSettingMask>{SettingBit(ts::Level), SettingBit(ts::Kind)}));
  EXPECT_TRUE(listener.masks.empty());
  s->ReleaseChanges();
  EXPECT_EQ(listener.masks, (std::vector<TSettingMask>{SettingBit(ts::Level) | SettingBit(ts::Kind)}));
  // An empty mask isn't a change and doesn't reach the owner.
  s->Changed(0);
  EXPECT_EQ(owner.masks.size(), 2u);
  s->RemoveChangeHandler({&listener, &ChangeLog::Record});
}

}  // namespace
