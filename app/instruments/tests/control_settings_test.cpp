/*
 * Checks the settings objects of the instrument's control and connection test, whose properties
 * are numbered 64-bit settings that getter and setter callbacks keep in an owner, here a plain
 * table. Further tests cover the default frame rate, which is turned into an interval in
 * milliseconds when applied and is read from a settings file as a hex component stream.
 */
#include "instruments/control_default_settings.h"
#include "instruments/control_settings.h"

#include "core/resources/mem_ini_file.h"
#include "coregui/routines/widget_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// An owner that keeps the values in a table, refusing the settings outside writable.
struct TOwner {
  std::array<int64_t, 64> values{};
  TSettingMask writable = ~TSettingMask(0);
  int32_t puts = 0;
  // A refused setting keeps its value, and the caller sees E_NOTIMPL.
  HRESULT Put(TSettingIndex s, int64_t n) {
    ++puts;
    if (!(writable & SettingBit(s))) return E_NOTIMPL;
    values[s] = n;
    return S_OK;
  }
  HRESULT Get(TSettingIndex s, int64_t& n) {
    n = values[s];
    return S_OK;
  }
};

struct TChangeLog {
  QList<uint64_t> masks;
  static void Record(void* data, IInterface*, uint64_t mask) { static_cast<TChangeLog*>(data)->masks << mask; }
  // Hands out the address of this log as the callback's data, so the log must stay where it is as
  // long as changes can be notified.
  TNotifySettingMask Handler() { return {this, &Record}; }
};

// Makes a settings object whose reads and writes go to the owner. The callbacks hold the owner by
// reference, so it must be declared before the object and outlive it.
template <class T>
ComPtr<T> MakeOn(TOwner& owner) {
  return ComPtr<T>(NewObject<T>(
      nullptr, [&owner](TSettingIndex s, int64_t n) { return owner.Put(s, n); },
      [&owner](TSettingIndex s, int64_t& n) { return owner.Get(s, n); }, [](uint32_t) { return TSettingMask(~0ull); }));
}

TEST(ControlSettings, PropertiesAreTheirSettings) {
  TOwner owner;
  owner.values[0] = 0x77;
  auto settings = MakeOn<TControlSettings>(owner);
  settings->SetInterval(40);
  settings->SetBufferCount(5);
  settings->SetMaxUserCount(2);
  settings->Initialize(1);
  // The setters write to fixed setting numbers: interval 2, buffer count 3, maximum user count 5
  // and Initialize 6.
  EXPECT_EQ(owner.values[2], 40);
  EXPECT_EQ(owner.values[3], 5);
  EXPECT_EQ(owner.values[5], 2);
  EXPECT_EQ(owner.values[6], 1);
  owner.values[4] = int64_t(0x100000003);  // getters hand back the low 32 bits
  EXPECT_EQ(settings->GetUserCount(), 3u);
  EXPECT_EQ(settings->GetInterval(), 40u);

  // Works on the same table as the object above, but numbers its settings differently: 4 is the
  // user count there and AllChannels here.
  auto test = MakeOn<TConTestIns>(owner);
  owner.values[0] = 0x17;
  test->SetInterval(10);
  test->SetAllChannels(true);
  EXPECT_EQ(owner.values[2], 10);
  EXPECT_EQ(owner.values[4], 1);
  // Any value other than 0 reads as true, not only the 1 that the setter stores.
  owner.values[4] = 7;
  EXPECT_TRUE(test->GetAllChannels());
  EXPECT_EQ(test->GetSupportsGet(), 0x17u);
  ASSERT_TRUE(QueryAs<IInstrumentConnectionTest>(static_cast<IInterface*>(test->OwnUnknown())));
  ASSERT_TRUE(QueryAs<IControlSettings>(static_cast<IInterface*>(settings->OwnUnknown())));
}

TEST(ControlSettings, DefaultsGiveTheIntervalRoundedHalvesToEven) {
  // The interval is 1000 / rate: 60 gives 16.67 and so 17. 2000 gives 0.5 and 400 gives 2.5, which
  // go to the even neighbours 0 and 2, where rounding halves up would give 1 and 3.
  const std::pair<double, int64_t> cases[] = {{30, 33}, {1000, 1}, {2000, 0}, {400, 2}, {60, 17}, {0.5, 2000}};
  for (const auto& [rate, interval] : cases) {
    TOwner owner;
    owner.values[0] = 0x77;
    auto settings = MakeOn<TControlSettings>(owner);
    TControlDefaultSettings defaults;
    defaults.SetMaxFrameRate(rate);
    ApplyControlDefaults(settings.get(), defaults);
    EXPECT_EQ(owner.values[2], interval) << rate;
    // Applying holds the object's notifications for a while; 0 shows that the hold was released.
    EXPECT_EQ(settings->HoldCount(), 0);
  }
  EXPECT_EQ(TControlDefaultSettings().MaxFrameRate(), 30.0);
}

// The conversion to 32-bit milliseconds is checked: a rate that gives no interval raises and
// leaves the one set, and the hold is released.
TEST(ControlSettings, DefaultsThatGiveNoIntervalAreRefused) {
  const double kInf = std::numeric_limits<double>::infinity();
  // 2.3e-7 would need 4347826087 ms, more than the 4294967295 that 32 bits hold. An infinite rate
  // is refused although 1000 / infinity is 0, while the finite 1e300 below is accepted with 0.
  for (double rate : {1e-7, 2.3e-7, 0.0, -30.0, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    TOwner owner;
    owner.values[0] = 0x77;
    owner.values[2] = 33;
    auto settings = MakeOn<TControlSettings>(owner);
    TControlDefaultSettings defaults;
    defaults.SetMaxFrameRate(rate);
    EXPECT_THROW(ApplyControlDefaults(settings.get(), defaults), std::exception) << rate;
    EXPECT_EQ(owner.values[2], 33) << rate;
    EXPECT_EQ(settings->HoldCount(), 0) << rate;
    // A value that no rate here yields, to show that a failed conversion leaves the output alone.
    uint32_t interval = 7;
    EXPECT_FALSE(TryFrameRateInterval(rate, interval)) << rate;
    EXPECT_EQ(interval, 7u) << rate;
  }
  // The widest interval that fits, and rates that start again at once.
  const std::pair<double, uint32_t> kept[] = {
      {1000.0 / 4294967295.0, 4294967295u}, {2.33e-7, 4291845494u}, {2001, 0}, {1e300, 0}};
  for (const auto& [rate, expected] : kept) {
    uint32_t interval = 7;
    EXPECT_TRUE(TryFrameRateInterval(rate, interval)) << rate;
    EXPECT_EQ(interval, expected) << rate;
  }
}

TEST(ControlSettings, TheChannelStateRefusesEveryWrite) {
  ComPtr<TConTestChanIndependent> chan(NewObject<TConTestChanIndependent>(nullptr));
  EXPECT_EQ(chan->GetConnected(), tsUndefined);
  // Settings 0, 1 and 3 can be read and none can be written.
  EXPECT_EQ(chan->GetSupportsGet(), 0xBu);
  EXPECT_EQ(chan->GetSupportsSet(), 0u);
  // Setting 3, the connected state itself, is refused as well: the state changes through
  // SetConnected only, not through Put.
  for (uint64_t s : {0u, 1u, 2u, 3u, 63u}) EXPECT_EQ(chan->Put(s, 2), E_NOTIMPL) << s;
  int64_t n = 5;
  // A failed read still sets the output to 0 instead of leaving the 5.
  EXPECT_EQ(chan->Get(2, n), E_NOTIMPL);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(chan->GetConnected(), tsUndefined);

  TChangeLog log;
  chan->AddChangeHandler(log.Handler());
  // Setting the state it already has notifies nobody; the real change below is reported once, as
  // the bit of setting 3.
  chan->SetConnected(tsUndefined);
  EXPECT_TRUE(log.masks.isEmpty());
  chan->SetConnected(tsTrue);
  EXPECT_EQ(log.masks, QList<uint64_t>{0x8});
  EXPECT_EQ(chan->GetConnected(), tsTrue);
}

TEST(ControlSettings, HeldStatesOutsideTheTriStateReadAsUndefined) {
  const std::pair<int64_t, TTriState> cases[] = {
      {1, tsFalse}, {2, tsTrue}, {0, tsUndefined}, {3, tsUndefined}, {-1, tsUndefined}};
  for (const auto& [held, state] : cases) {
    TOwner owner;
    owner.values[0] = 0xB;
    owner.values[3] = held;
    EXPECT_EQ(MakeOn<TConTestChan>(owner)->GetConnected(), state) << held;
  }
  // This getter delivers 2, which would read as tsTrue, but fails. The result code has to count
  // before the value.
  TConTestChan* failing = NewObject<TConTestChan>(
      nullptr, nullptr,
      [](TSettingIndex, int64_t& n) {
        n = 2;
        return E_FAIL;
      },
      nullptr);
  EXPECT_EQ(ComPtr<TConTestChan>(failing)->GetConnected(), tsUndefined);
}

TEST(ControlSettings, OnlyUsableDefaultsAreReadFromTheSettingsFile) {
  const auto readWith = [](const QString& value) {
    // The defaults are one shared object, so each case starts from 30; otherwise a rate read
    // earlier would pass for one that was kept.
    ControlDefaults().SetMaxFrameRate(30);
    TMemIniFile ini{QString()};
    // A null string stands for a file without the key.
    if (!value.isNull()) ini.WriteString("Instrument", "Control settings", value);
    // The return value tells only that there was a text, even when its content was unusable and
    // the defaults stayed as they were.
    EXPECT_EQ(LoadControlDefaults(ControlDefaults(), ini), !value.isEmpty()) << "whether there was a text";
    return ControlDefaults().MaxFrameRate();
  };
  // Writes the rate in the form the settings file holds, so that the bad rates below arrive in a
  // well-formed stream and are refused for their value.
  const auto streamOf = [](double rate) {
    TControlDefaultSettings s;
    s.SetMaxFrameRate(rate);
    return ComponentToHex(&s);
  };
  EXPECT_EQ(readWith(QString()), 30);
  EXPECT_EQ(readWith(streamOf(60)), 60);
  // Valid hex digits that are no component stream, then a text that is not hex at all; both leave
  // the 30.
  EXPECT_EQ(readWith("0B1E3D"), 30);
  EXPECT_EQ(readWith("not hex"), 30);
  // None of these rates gives an interval that fits: 1e-9 would need 1000000000000 ms.
  for (double bad :
       {0.0, -5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e-9})
    EXPECT_EQ(readWith(streamOf(bad)), 30) << bad;
}

}  // namespace
