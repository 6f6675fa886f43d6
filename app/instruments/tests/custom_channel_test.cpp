/*
 * Checks one channel of a scope instrument against a test instrument made by MakeTestHW: its
 * number and name, range bounds, probe gain, offset and unit, the sinks that switch it on, its
 * colour and its life after the instrument. A test feeds values in with Report(group, channel,
 * setting, value) and reads what the channel wrote back from Table(group, channel). Group 1 holds
 * the next settings and group 0 the current ones; channel -1 addresses the instrument itself. An
 * instrument has to be hidden with HideNotify before its last reference goes, which the fixture
 * does for the one it holds at the end.
 */
#include "instruments/probe_presets.h"
#include "instruments/tests/test_instrument.h"

#include "coregui/objects/connector_icons.h"
#include "coregui/objects/images_registry.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/routines/color_pool.h"
#include "signals/custom_sink.h"
#include "signals/devices/device_list.h"
#include "signals/settings/coupling_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ss = scope_setting;

namespace {

// These masks name the settings the test instrument supports. kChannelMask is also reported as the
// writable mask in the sink test, so Enabled has to stay in it.
const TSettingMask kInstrumentMask =
    0x3 | SettingBit(ss::MeasurementCount) | SettingBit(ss::CountChange) | SettingBit(ss::Mode);
const TSettingMask kChannelMask = 0x3 | SettingBit(ss::Enabled) | SettingBit(ss::Coupling) | SettingBit(ss::Range) |
                                  SettingBit(ss::Ranges) | SettingBit(ss::RangeCount) | SettingBit(ss::AutoRanging);

// One template gives two sink classes that differ in nothing but class GUID and name, so those are
// all a channel has to tell an auto-saving sink from an ordinary one.
template <bool AutoDisk>
class TTestSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID =
      AutoDisk ? TCustomChannel::kSinkAutoDiskClassGUID : KxGuid("{9D4E2B71-0C3A-4F58-A6E1-7B2C5D8E9F03}");
  static constexpr const char* kClassName = AutoDisk ? "TSinkAutoDisk" : "TTestSink";
  explicit TTestSink(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestSink>(); }
};

template <bool AutoDisk>
ComPtr<TTestSink<AutoDisk>> MakeSink() {
  return ComPtr<TTestSink<AutoDisk>>(NewObject<TTestSink<AutoDisk>>(nullptr));
}

// Holds a single instrument. A test that calls Build twice must hide the first one itself, because
// TearDown sees only the last.
class ChannelTest : public ::testing::Test {
 protected:
  void Build(int32_t channels, std::vector<double> ranges = {1, 2, 5}) {
    hw = MakeTestHW(channels, kInstrumentMask, kChannelMask, std::move(ranges));
  }
  // Runs also after a test that has already hidden its instrument, so HideNotify has to bear a
  // second call.
  void TearDown() override {
    if (hw) hw->HideNotify();
  }
  TCustomChannel* Channel(int32_t i) const { return hw->ChannelObject(i); }
  // Coupling travels as a mask with one bit set, 1 << coupling, and is reported to the next and
  // then the current settings so that both groups agree.
  void SetCoupling(int32_t channel, TCoupling coupling) {
    hw->Report(1, channel, ss::Coupling, int64_t(1) << coupling);
    hw->Report(0, channel, ss::Coupling, int64_t(1) << coupling);
  }
  ComPtr<TTestHW> hw;
};

TEST_F(ChannelTest, InsertedChannelRenumbersTheChannelsBehindIt) {
  Build(2);
  TCustomChannel* first = Channel(0);
  // The constructor enters the channel in the instrument at position 0. The former first channel
  // moves from index 0 to 1, and its number, which is the index plus one, from 1 to 2.
  ComPtr<TTestChannel> inserted(NewObject<TTestChannel>(hw.get(), 0));
  EXPECT_EQ(hw->GetChannelCount(), 3u);
  EXPECT_EQ(Channel(0), inserted.get());
  EXPECT_EQ(first->GetChannelNr(), 1);
  EXPECT_EQ(first->GetNumber(), 2u);
  EXPECT_EQ(Channel(2)->GetNumber(), 3u);
  // Once the channel is hidden and the reference held here is gone, the list has closed up and the
  // old numbers are back.
  inserted->HideNotify();
  inserted.reset();
  EXPECT_EQ(hw->GetChannelCount(), 2u);
  EXPECT_EQ(first->GetChannelNr(), 0);
  EXPECT_EQ(first->GetNumber(), 1u);
}

// The width of the number comes from the channel count: with 12 channels the third is "03", with 2
// channels the second is plain "2".
TEST_F(ChannelTest, NamesArePaddedToTheChannelCountAndPrefixedByTheInstrument) {
  Build(12);
  EXPECT_EQ(Channel(2)->GetName(0, 0), "Instrument.Channel03");
  EXPECT_EQ(Channel(11)->GetName(0, 0), "Instrument.Channel12");
  EXPECT_EQ(Channel(2)->GetName(0, nfNoPrefix), "Channel03");
  // Build is about to replace hw, and TearDown could no longer reach this instrument.
  hw->HideNotify();

  Build(2);
  EXPECT_EQ(Channel(1)->GetName(0, 0), "Instrument.Channel2");
  // With one open instrument its name tells nothing.
  auto* item = new TDeviceListItemPath([this](const QString&) { return ComPtr<IInterface>(hw->OwnUnknown()); }, "");
  item->Kinds = DeviceKindBit(dkScope);
  GetDeviceList().Items().Add(item);
  item->Open();
  EXPECT_EQ(Channel(1)->GetName(0, 0), "Channel2");
  // The device list is shared by the whole program and the item's callback captures this fixture,
  // so the item has to leave the list before the test ends.
  GetDeviceList().Items().Remove(item);
}

// With range 2 and probe gain 10, the volt couplings give 2 * 10 = 20 to both sides. The ampere
// coupling ignores the gain and stays at -2 to 2, and ohms start at 0 because a resistance has no
// negative side. The coupling changes after the gain was set, so the bounds must follow either
// one.
TEST_F(ChannelTest, RangeBoundsFollowCouplingAndProbeGain) {
  Build(1);
  hw->Report(1, 0, ss::Range, RangeToSetting(2));
  Channel(0)->SetProbeGain(10);
  struct Case {
    TCoupling coupling;
    double min, max;
  };
  for (const Case& c : {Case{clDCV, -20, 20}, Case{clACV, -20, 20}, Case{clDCA, -2, 2}, Case{clOhm, 0, 2}}) {
    hw->Report(1, 0, ss::Coupling, int64_t(1) << c.coupling);
    double min = 0, max = 0;
    ASSERT_TRUE(Channel(0)->GetRangeBounds(1, min, max));
    EXPECT_EQ(min, c.min) << int(c.coupling);
    EXPECT_EQ(max, c.max) << int(c.coupling);
  }
  double min = 0, max = 0;
  // Only the settings groups have bounds; an index beyond them is answered with false.
  EXPECT_FALSE(Channel(0)->GetRangeBounds(2, min, max));
}

TEST_F(ChannelTest, PresetsSetGainOffsetAndLockTheirUnit) {
  Build(1);
  // An ampere coupling makes the unit lock visible: with a volt coupling the "V" expected below
  // would also come from the coupling.
  SetCoupling(0, clDCA);
  TCustomChannel* channel = Channel(0);
  EXPECT_EQ(channel->GetUnit(), UnitAmpere);  // the current coupling's unit
  channel->SetProbe("x10");
  EXPECT_EQ(channel->GetProbeGain(), 10);
  EXPECT_EQ(channel->ProbeOffset(), 0);
  EXPECT_TRUE(channel->GetUnitLocked());
  EXPECT_EQ(channel->GetUnit(), "V");
  // The x1 preset releases the unit again, so it goes back to following the coupling.
  channel->SetProbe("x1");
  EXPECT_EQ(channel->GetProbeGain(), 1);
  EXPECT_FALSE(channel->GetUnitLocked());
  EXPECT_EQ(channel->GetUnit(), CouplingUnitText(clDCA));
}

// Counts gain notifications. The handler is a plain function with a data pointer, so the counter
// object is passed through data and cast back.
struct GainLog {
  int calls = 0;
  static void Called(void* data, IInterface*, IInterface* arg) {
    EXPECT_EQ(arg, nullptr);
    ++static_cast<GainLog*>(data)->calls;
  }
};

TEST_F(ChannelTest, GainRescalesTheOffsetAndNamesTheProbe) {
  Build(1);
  TCustomChannel* channel = Channel(0);
  GainLog log;
  // The same pair of data pointer and function is used later to remove the handler. It points to a
  // local object that dies before the channel, so it must be removed within the test.
  const TNotifyProbeGainChanged handler{&log, &GainLog::Called};
  channel->AddProbeGainChangedHandler(handler);
  channel->SetProbeOffset(0.5);
  channel->SetProbeGain(10);
  // The offset scales with the gain: 0.5 at gain 1 becomes 0.5 * 10 / 1 = 5.
  EXPECT_EQ(channel->ProbeOffset(), 5);
  EXPECT_EQ(channel->Probe(), ProbeDescription(10, 5, channel->GetUnit()));
  EXPECT_TRUE(channel->GetUnitLocked());
  // The handler was already registered when the offset was set, so a count of 1 also shows that an
  // offset alone does not notify.
  EXPECT_EQ(log.calls, 1);
  channel->RemoveProbeGainChangedHandler(handler);
  channel->SetProbeGain(20);
  EXPECT_EQ(log.calls, 1);
}

TEST_F(ChannelTest, ChosenPresetKeepsItsNameWhenAnOffsetWasSet) {
  Build(1);
  TCustomChannel* channel = Channel(0);
  channel->SetProbeOffset(0.5);
  // Rescaling alone would turn the offset into 5 and replace the name by a description, so a
  // preset has to put its own offset, gain, unit and name in place together.
  channel->SetProbe("x10");
  EXPECT_EQ(channel->Probe(), "x10");
  EXPECT_EQ(channel->GetProbeGain(), 10);
  EXPECT_EQ(channel->ProbeOffset(), 0);
  EXPECT_EQ(channel->GetUnit(), "V");
}

TEST_F(ChannelTest, GainOfZeroOrNotFiniteIsRefused) {
  Build(1);
  TCustomChannel* channel = Channel(0);
  // Going from gain 1 to 2 doubles the offset from 0.5 to 1, the value each refused gain must
  // leave alone.
  channel->SetProbeOffset(0.5);
  channel->SetProbeGain(2);
  const QString probe = channel->Probe();
  // Rescaling divides by the old gain, so an accepted zero would spoil the next change and a NaN
  // would never leave the offset. Comparing with zero catches 0.0 and -0.0 but neither NaN nor the
  // infinities, hence all five values.
  for (double bad : {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    channel->SetProbeGain(bad);
    EXPECT_EQ(channel->GetProbeGain(), 2) << bad;
    EXPECT_EQ(channel->ProbeOffset(), 1) << bad;
    EXPECT_EQ(channel->Probe(), probe) << bad;
  }
  channel->SetProbeGain(4);
  EXPECT_EQ(channel->ProbeOffset(), 2);  // rescaled from a valid gain, still finite
}

TEST_F(ChannelTest, TypedUnitNamesTheProbeAndAResetReturnsToX1) {
  Build(1);
  TCustomChannel* channel = Channel(0);
  EXPECT_FALSE(channel->UnitUIIsResettable());
  // A typed unit makes a probe of its own: gain 1 and offset 0 stay, and the name is built from
  // these two and the unit.
  channel->SetUnitUI("A");
  EXPECT_EQ(channel->GetUnit(), UnitAmpere);
  EXPECT_TRUE(channel->GetUnitLocked());
  EXPECT_EQ(channel->Probe(), ProbeDescription(1, 0, UnitAmpere));
  EXPECT_TRUE(channel->UnitUIIsResettable());
  channel->SetUnitUI("");
  EXPECT_EQ(channel->Probe(), "x1");
  EXPECT_FALSE(channel->GetUnitLocked());
  // No coupling is set in this test, so this is the unit of the DC volt coupling the channel
  // starts with.
  EXPECT_EQ(channel->GetUnit(), CouplingUnitText(clDCV));
}

TEST_F(ChannelTest, AutoRangeBoundsPullTheRangeInside) {
  Build(1, {1, 2, 5, 10});
  TCustomChannel* channel = Channel(0);
  EXPECT_EQ(channel->AutoRangeMin(), 1);  // from the range list
  EXPECT_EQ(channel->AutoRangeMax(), 10);
  EXPECT_EQ(hw->Table(1, 0)[ss::Range], RangeToSetting(10));  // the highest range at start
  // The range stands at 10, above the new maximum, and is pulled down to 5.
  channel->SetAutoRangeMax(5);
  EXPECT_EQ(hw->Table(1, 0)[ss::Range], RangeToSetting(5));
  // The range follows from 5 up to 8. As 8 is not in the range list, the value written is the
  // bound itself, not a neighbouring range.
  channel->SetAutoRangeMin(8);  // above the maximum: the maximum follows
  EXPECT_EQ(channel->AutoRangeMax(), 8);
  EXPECT_EQ(hw->Table(1, 0)[ss::Range], RangeToSetting(8));
  // Moving a bound is not an auto-ranging step, so the flag must not stay set.
  EXPECT_FALSE(hw->RangeChangeByAutoRanging());
}

TEST_F(ChannelTest, SinksOtherThanAutoSavingEnableTheChannel) {
  Build(2);
  TCustomChannel* channel = Channel(0);
  auto autoDisk = MakeSink<true>();
  autoDisk->ConnectSource(channel);
  EXPECT_EQ(hw->Table(1, 0)[ss::Enabled], 0);
  auto trace = MakeSink<false>();
  trace->ConnectSource(channel);
  // Boolean settings are stored as -1 for true and 0 for false.
  EXPECT_EQ(hw->Table(1, 0)[ss::Enabled], -1);
  trace->DisconnectSource(channel);
  EXPECT_EQ(hw->Table(1, 0)[ss::Enabled], 0);  // only the auto-saving sink is left

  // Enabled not writable now: the disable waits until it is.
  trace->ConnectSource(channel);
  // The reported mask lacks Enabled, so the disconnect below cannot write it and the channel stays
  // on. Reporting the full mask again must carry out the postponed disable without a further sink
  // event.
  hw->Report(1, 0, ss::SupportsSet, int64_t(kChannelMask & ~SettingBit(ss::Enabled)));
  trace->DisconnectSource(channel);
  EXPECT_EQ(hw->Table(1, 0)[ss::Enabled], -1);
  hw->Report(1, 0, ss::SupportsSet, int64_t(kChannelMask));
  EXPECT_EQ(hw->Table(1, 0)[ss::Enabled], 0);
  autoDisk->Delete();
  trace->Delete();
}

TEST_F(ChannelTest, ClearDataFillsTheZeroLevelAndReportsNewData) {
  Build(1);
  auto* channel = static_cast<TTestChannel*>(Channel(0));
  // The size is set before the sink connects, so that a notification from resizing could not be
  // counted.
  channel->SetDataSize(3);
  int newData = 0;
  TSourceEventsSingleSink sink;
  // One event can carry several change bits; only those with NewData count, and exactly one is
  // expected.
  sink.OnChangedEvent = [&](void*, IInterface*, uint32_t c) { newData += (c & change::NewData) != 0; };
  sink.Connect(channel->OwnUnknown());
  hw->ClearData();
  // The event handler refers to locals of this test, so the sink is disconnected before they go.
  sink.Disconnect();
  EXPECT_EQ(channel->samples, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(newData, 1);
  EXPECT_EQ(hw->GetLastMeasurementTime(), 0);
}

}  // namespace

namespace {

TEST_F(ChannelTest, ColourAndIconFollowThePoolAndTheConnector) {
  Build(2);
  TCustomChannel* channel = Channel(1);
  // A channel takes the pool entry at its own index, here the second.
  const TColor poolColour = TCustomHW::DefaultColorPool().Get(1);
  EXPECT_EQ(channel->GetColor(), poolColour);
  const int32_t bncIcon = channel->GetImageIndex();
  // The image index leads back to the generator that draws the icon; its ID is compared with that
  // of a fresh generator for the same connector and colour.
  auto* icon = dynamic_cast<TImageGeneratorConnector*>(GlobalImagesRegistry().Generator(bncIcon));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->ID(), TImageGeneratorConnector(TConnectorIcon::BNC, poolColour).ID());
  channel->SetConnectorKind(ckDualBanana);
  EXPECT_NE(channel->GetImageIndex(), bncIcon);

  Channel(0)->SetColorAndColorMode(RGBColor(1, 2, 3));  // a user's colour stays
  // Changing the pool must recolour channel 1 with the second entry at once, while the channel
  // with an explicit colour keeps it.
  TCustomHW::DefaultColorPool().SetColorsString("$123456;$654321");
  EXPECT_EQ(channel->GetColor(), 0x654321);
  EXPECT_EQ(Channel(0)->GetColor(), RGBColor(1, 2, 3));
  // The pool is static, so twelve colours are put back for later tests. The check below compares
  // only the second entry with the colour seen at the start.
  TCustomHW::DefaultColorPool().SetColorsString(
      "$00FF00;$FFFF00;$00FFFF;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$80FFFF;$FF00FF");
  EXPECT_EQ(channel->GetColor(), poolColour);
}

}  // namespace

namespace {

TEST_F(ChannelTest, HidingTheInstrumentStopsItAndReleasesTheChannelsSinks) {
  Build(2);
  // Written straight into the current table to make the instrument look as if it were running.
  hw->Table(0, -1)[ss::CountChange] = 1;
  auto trace = MakeSink<false>();
  trace->ConnectSource(Channel(1));
  ASSERT_EQ(trace->GetSourceCount(), 1);
  hw->HideNotify();
  EXPECT_EQ(hw->Table(0, -1)[ss::CountChange], 0);  // stopped
  // The sink itself is still alive through trace, but hiding must have taken the channel out of
  // its sources.
  EXPECT_EQ(trace->GetSourceCount(), 0);
  trace->Delete();
}

}  // namespace

namespace {

// A graph, a sink or a window may hold a channel after its instrument was removed and freed: the
// channel then answers without an instrument, and freeing it touches nothing of the instrument.
TEST(ChannelHeldPastItsInstrument, AnswersWithoutItAndIsFreedAlone) {
  // The fixture is not used here, since its hw member would keep a reference and the instrument
  // would never be freed.
  ComPtr<TTestHW> hw = MakeTestHW(2, kInstrumentMask, kChannelMask, {1, 2, 5});
  ComPtr<IChannel> held = hw->GetChannel(1);
  ASSERT_TRUE(held);
  hw->HideNotify();
  // The reference in held keeps the channel alive but not the instrument, so the channel must have
  // dropped its pointer to it by now.
  hw.reset();

  EXPECT_EQ(held->GetInstrument(), nullptr);
  EXPECT_EQ(QueryAs<IContainedObject>(held.get())->GetContainer(), nullptr);
  EXPECT_FALSE(QueryAs<IKXObject>(held.get())->GetName(0, 0).isEmpty());
  // A settings object is still handed out, so callers need no null check, but it has no instrument
  // to pass a value to.
  const ComPtr<IChannelSettings> next = held->GetNextChannelSettings();
  ASSERT_TRUE(next);
  next->SetRange(2);                         // refused, not sent anywhere
  QueryAs<ISource2>(held.get())->GetData();  // without the freed instrument's time base
  held.reset();
}

}  // namespace
