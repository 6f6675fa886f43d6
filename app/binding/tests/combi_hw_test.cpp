// SPDX-License-Identifier: GPL-3.0-or-later
// Combined demo instruments: membership in number order, wrapper channels, merged settings and
// one time axis and trigger moment per measurement cycle.
#include "binding/combi_hw.h"

#include "binding/combi_wrapper_channels.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/object_references.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "instruments/control_interfaces.h"
#include "instruments/control_settings.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_channel.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/demo_interfaces.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "workers/bridges/source2.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ss = scope_setting;

namespace {

// Frequencies in the settings are fixed-point numbers with 24 fractional bits, so this is 1 Hz.
// 2.5 MHz is stored as 2500000 * 16777216 = 41943040000000.
constexpr int64_t kHz = int64_t(1) << 24;

// Keeps the demos a test makes, the combination formed from them and a record of each delivered
// cycle. Tests that need special demos fill demos through Demo() and build combi themselves; the
// others use Combine().
class CombiHWTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    // The combination is hidden and released while its members still exist. In the other order it
    // would lose its members one by one and hide itself with the last.
    if (combi) combi->HideNotify();
    combi = nullptr;
    for (auto& demo : demos) demo->HideNotify();
    demos.clear();
    AppEnvironmentTest::TearDown();
  }
  // Demo instruments take ascending numbers as they are made.
  ComPtr<TDemoHW> Demo(const QString& description = QStringLiteral("QV3")) {
    ComPtr<TDemoHW> demo(NewObject<TDemoHW>(description));
    demos.push_back(demo);
    return demo;
  }
  // The cast names IInstrument as the way to IInterface, the same interface under which the tests
  // add and compare members.
  static ComPtr<IInterface> AsInterface(const ComPtr<TDemoHW>& demo) {
    return ComPtr<IInterface>(static_cast<IInstrument*>(demo.get()));
  }
  // Makes count demos and hands them over in the given order of their making.
  void Combine(size_t count, std::initializer_list<size_t> order) {
    // The order only decides how the list is filled; the numbers follow the making. Combine(2, {1,
    // 0}) hands over the higher number first. The indexes refer to demos as a whole, so demos made
    // before this call count too.
    for (size_t i = 0; i < count; ++i) Demo();
    TInstrumentList list;
    for (size_t index : order) list.push_back(AsInterface(demos[index]));
    combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
    ASSERT_TRUE(combi->AddMultiple(list));
    EXPECT_TRUE(list.empty()) << "the list is emptied when the instruments were added";
  }
  IInstrument* Combined() const { return static_cast<IInstrument*>(combi.get()); }
  // Runs the message loop until every member has stopped.
  bool Measure(int64_t count) {
    // Gives up with false after 10 seconds, so a series that hangs becomes a failed test and not
    // an endless one. Every demo of the test is polled, not just the members.
    Combined()->RequestMeasurements(count);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      bool running = false;
      for (auto& demo : demos) running |= demo->Running();
      if (!running) return true;
    }
    return false;
  }

  // Works through the wrapper channels, whose next settings write into those of the member
  // channels.
  void EnableAllChannels() {
    for (uint32_t c = 0; c < Combined()->GetChannelCount(); ++c)
      Combined()->GetChannel(int32_t(c))->GetNextChannelSettings()->SetEnabled(true);
  }

  // What one delivered cycle of the combination looked like.
  struct TCycle {
    // Both flags start as true and are only ever lowered, so a single deviating demo or channel
    // marks the whole cycle.
    bool oneTriggerMoment = true;
    bool oneTimeAxis = true;
  };
  // Bit 63 of the mask is what counts as a delivered cycle here; other setting changes are
  // ignored. The data pointer is the fixture that was put into the handler.
  static void OnCombinedChanged(void* data, IInterface*, uint64_t mask) {
    if (mask & (uint64_t(1) << 63)) static_cast<CombiHWTest*>(data)->RecordCycle();
  }
  // Runs inside the notification, so it sees the trigger moments and channel data as they are when
  // the cycle is reported, before a later cycle can replace them.
  void RecordCycle() {
    TCycle cycle;
    for (auto& demo : demos) cycle.oneTriggerMoment &= demo->TriggerTimeOfStart() == demos[0]->TriggerTimeOfStart();
    TKXDataPtr base;
    for (uint32_t c = 0; c < Combined()->GetChannelCount(); ++c) {
      // A channel without a source or without data fails the cycle. The first data found supplies
      // the reference base, and the others must hold that very object: an equal but separate time
      // axis does not pass.
      const ComPtr<ISource2> channel = QueryAs<ISource2>(Combined()->GetChannel(int32_t(c)).get());
      const TKXDataPtr data = channel ? channel->GetData() : TKXDataPtr();
      if (!data) {
        cycle.oneTimeAxis = false;
        continue;
      }
      if (!base) base = data->GetBase();
      cycle.oneTimeAxis &= data->GetBase().get() == base.get();
    }
    // The base that the combination itself reports has to be the same object as well.
    cycle.oneTimeAxis &= combi->CombiBase().get() == base.get();
    cycles.push_back(cycle);
  }
  // The cycles are never cleared, so this fits one call per test. The handler is added before the
  // start, so the first cycle cannot be missed, and removed before the assertions, which may leave
  // the function early.
  void MeasuresCountCycles(int64_t count) {
    EnableAllChannels();
    Combined()->GetNextInstrumentSettings()->SetDataSize(1000);
    const TNotifySettingMask handler{this, &CombiHWTest::OnCombinedChanged};
    Combined()->GetInstrumentSettings()->AddChangeHandler(handler);
    const bool stopped = Measure(count);
    Combined()->GetInstrumentSettings()->RemoveChangeHandler(handler);
    // Checked before the count, so a series that timed out is reported as such, with the number of
    // cycles it did deliver.
    ASSERT_TRUE(stopped) << "the series did not end within 10 s after " << cycles.size() << " cycles";
    ASSERT_EQ(int64_t(cycles.size()), count);
    for (size_t i = 0; i < cycles.size(); ++i) {
      EXPECT_TRUE(cycles[i].oneTriggerMoment) << "cycle " << i;
      EXPECT_TRUE(cycles[i].oneTimeAxis) << "cycle " << i;
    }
  }

  ComPtr<TCombiHW> combi;
  std::vector<ComPtr<TDemoHW>> demos;
  std::vector<TCycle> cycles;
};

TEST_F(CombiHWTest, MembersAreHeldInNumberOrderWithTheirChannels) {
  // Handed over in reverse on purpose: without sorting by number, demos[1] would end up at index
  // 0.
  Combine(2, {1, 0});
  ASSERT_EQ(combi->GetInstrumentCount(), 2);
  ASSERT_LT(demos[0]->GetNumber(), demos[1]->GetNumber());
  EXPECT_TRUE(SameInterface(combi->GetInstrument(0).get(), static_cast<IInstrument*>(demos[0].get())));
  EXPECT_TRUE(SameInterface(combi->GetInstrument(1).get(), static_cast<IInstrument*>(demos[1].get())));
  EXPECT_EQ(combi->CombiType(), ctDemo);
  const uint32_t perMember = demos[0]->GetChannelCount();
  ASSERT_EQ(Combined()->GetChannelCount(), 2 * perMember);
  // The channels of the lower number come first, although it was handed over second.
  auto* first = dynamic_cast<TWrapperTriggerChannel*>(Combined()->GetChannel(0).get());
  ASSERT_NE(first, nullptr);
  // Wrapper 0 stands for channel 0 of the lowest numbered demo. Numbering runs on across members:
  // with two channels each, index 2 is the first channel of the second demo and has channel number
  // 2.
  EXPECT_TRUE(SameInterface(first->MemberChannel().get(), demos[0]->GetChannel(0).get()));
  EXPECT_EQ(Combined()->GetChannel(int32_t(perMember))->GetChannelNr(), int32_t(perMember));
  // Only the shape of the name is checked: some text, then a part between " [ " and " ]" at the
  // end.
  const QString name = first->GetName(0, nfPostFix);
  EXPECT_TRUE(name.endsWith(QStringLiteral(" ]"))) << name.toStdString();
  EXPECT_TRUE(name.contains(QStringLiteral(" [ "))) << name.toStdString();
  // Both demos share one coupler.
  ASSERT_TRUE(demos[0]->GetCoupler());
  EXPECT_EQ(demos[0]->GetCoupler().get(), demos[1]->GetCoupler().get());
  // Adding a member again changes nothing.
  combi->Add(static_cast<IInstrument*>(demos[0].get()));
  EXPECT_EQ(combi->GetInstrumentCount(), 2);
}

TEST_F(CombiHWTest, SettingsAreMergedAndWrittenIntoEveryMember) {
  Combine(2, {0, 1});
  const ComPtr<IInstrumentSettings> next = Combined()->GetNextInstrumentSettings();
  // Record length: into both members.
  next->SetDataSize(2000);
  for (auto& demo : demos) EXPECT_EQ(demo->GetNextInstrumentSettings()->GetDataSize(), 2000);
  EXPECT_EQ(next->GetDataSize(), 2000);
  // A sample frequency above the combined maximum is lowered to it.
  int64_t highest = 0;
  // The value passed to Get works both ways: it goes in as an index and comes back as the entry.
  // Index 0 holds the highest frequency.
  ASSERT_EQ(next->Get(ss::SampleFrequencies, highest), S_OK);
  ASSERT_GT(highest, 0);
  // Put still answers S_OK for four times the maximum; the value is limited, not refused. Dividing
  // by kHz turns the fixed-point maximum back into the plain hertz that GetSampleFrequency
  // returns.
  ASSERT_EQ(next->Put(ss::SampleFrequency, highest * 4), S_OK);
  EXPECT_EQ(demos[0]->GetNextInstrumentSettings()->GetSampleFrequency(), double(highest) / kHz);
  // The list is indexed from 0; one past the end is refused.
  int64_t count = 0;
  ASSERT_EQ(next->Get(ss::SampleFrequencyCount, count), S_OK);
  // Valid indexes run from 0 to count - 1, so count itself is the first one refused.
  int64_t entry = count;
  EXPECT_EQ(next->Get(ss::SampleFrequencies, entry), E_INVALIDARG);
  entry = -1;
  EXPECT_EQ(next->Get(ss::SampleFrequencies, entry), E_INVALIDARG);
  // A resolution not offered is refused.
  EXPECT_EQ(next->Put(ss::Resolution, 3), E_INVALIDARG);
  // Writing into a wrapper's next settings writes the member channel's.
  const ComPtr<IChannel> wrapper = Combined()->GetChannel(1);
  // With two channels per demo, combined channel 1 is still channel 1 of the first member.
  wrapper->GetNextChannelSettings()->SetEnabled(true);
  EXPECT_TRUE(demos[0]->GetChannel(1)->GetNextChannelSettings()->GetEnabled());
}

TEST_F(CombiHWTest, ListsAndLimitsOfDifferentMembersAreMerged) {
  // The two demos differ in their limits: 1000000 samples and 100 MHz against 200000 samples and
  // 2.5 MHz. The combination has to take the lower of each pair.
  Demo(QStringLiteral("QV3[Scope]\r\nDataSizeMaxBlock=1000000\r\nSampleFrequencyMaxBlock=100M"));
  Demo(
      QStringLiteral("QV3[Scope]\r\nResolutions=8;12;16\r\nEnhancedResolutions=0;0;1\r\n"
                     "SampleFrequencyScalerShifts=0;0;0\r\n"
                     "SampleFrequencyExceptions=50M/2,50M;50M/2,50M;50M/2,50M\r\n"
                     "DataSizeMaxBlock=200000\r\nSampleFrequencyMaxBlock=2500k"));
  TInstrumentList list{AsInterface(demos[0]), AsInterface(demos[1])};
  combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
  ASSERT_TRUE(combi->AddMultiple(list));
  const ComPtr<IInstrumentSettings> next = Combined()->GetNextInstrumentSettings();
  int64_t count = 0;
  ASSERT_EQ(next->Get(ss::ResolutionCount, count), S_OK);
  std::vector<int64_t> resolutions;
  // Get overwrites its argument with the resolution, so the index is copied into entry first;
  // passing i would spoil the loop.
  for (int64_t i = 0; i < count; ++i) {
    int64_t entry = i;
    ASSERT_EQ(next->Get(ss::Resolutions, entry), S_OK);
    resolutions.push_back(entry);
  }
  EXPECT_EQ(resolutions, (std::vector<int64_t>{8, 12, 16})) << "only what every member offers";
  int64_t maximum = 0;
  ASSERT_EQ(next->Get(ss::DataSizeMax, maximum), S_OK);
  EXPECT_EQ(maximum, 200000);
  // 500000 would suit the first member but not the second. It is lowered to the common 200000 for
  // both, so the members keep equal record lengths.
  next->SetDataSize(500000);
  EXPECT_EQ(next->GetDataSize(), 200000);
  for (auto& demo : demos) EXPECT_EQ(demo->GetNextInstrumentSettings()->GetDataSize(), 200000);
  ASSERT_EQ(next->Get(ss::SampleFrequencyCount, count), S_OK);
  EXPECT_EQ(count, 15) << "steps from 2.5 MHz down to 50 Hz";
  int64_t highest = 0;
  ASSERT_EQ(next->Get(ss::SampleFrequencies, highest), S_OK);
  // The list starts at the lower of the two maxima, 2.5 MHz, in fixed-point form.
  EXPECT_EQ(highest, int64_t(2.5e6 * double(kHz)));
}

TEST_F(CombiHWTest, ControlSettingsComeFromTheMembersAndInitialiseThemAll) {
  Combine(2, {0, 1});
  const ComPtr<IControl> control = QueryAs<IControl>(Combined());
  ASSERT_TRUE(control);
  const ComPtr<IControlSettings> settings = control->GetControlSettings();
  ASSERT_TRUE(settings);
  int64_t value = 0;
  EXPECT_EQ(settings->Get(0, value), S_OK);
  EXPECT_EQ(value, 0x77);
  EXPECT_EQ(settings->Get(1, value), S_OK);
  EXPECT_EQ(value, 0x40);
  EXPECT_EQ(settings->GetInterval(), QueryAs<IControl>(demos[0].get())->GetControlSettings()->GetInterval());
  EXPECT_EQ(settings->GetMaxUserCount(), 1u);
  EXPECT_EQ(settings->Put(2, 10), E_NOTIMPL) << "the pace is the members'";
  // Setting 6 takes the states 0 and 1 in this test; 2 is out of range and refused with a
  // different code than setting 2, which cannot be written here.
  EXPECT_EQ(settings->Put(6, 2), E_INVALIDARG);

  uint64_t reported = 0;
  // The masks are combined with OR, so the comparison below shows which settings were reported,
  // not how often.
  const TNotifySettingMask handler{
      &reported, [](void* data, IInterface*, uint64_t mask) { *static_cast<uint64_t*>(data) |= mask; }};
  settings->AddChangeHandler(handler);
  EXPECT_EQ(settings->Put(6, 1), S_OK);
  for (auto& demo : demos) {
    ASSERT_EQ(QueryAs<IControl>(demo.get())->GetControlSettings()->Get(6, value), S_OK);
    EXPECT_EQ(value, 1) << "every member initialises";
  }
  // 0x40 is 1 << 6, the bit of setting 6. The exact comparison also shows that nothing else was
  // reported.
  EXPECT_EQ(reported, 0x40u);
  reported = 0;
  // Writing the present state succeeds, but must stay silent.
  EXPECT_EQ(settings->Put(6, 1), S_OK);
  EXPECT_EQ(reported, 0u) << "the same state changes nothing";
  settings->Put(6, 0);
  settings->RemoveChangeHandler(handler);
}

TEST_F(CombiHWTest, ConnectionTestIsAMembersAndReachesEveryMember) {
  Demo();
  Demo(QStringLiteral("QV3[Scope]\r\nHasConnectionTest=1"));
  Demo();
  // Of the three demos only demos[1] has a connection test, so the first and the third form a
  // combination without one.
  TInstrumentList withoutTest{AsInterface(demos[0]), AsInterface(demos[2])};
  const ComPtr<TCombiHW> plain(NewObject<TCombiHW>());
  ASSERT_TRUE(plain->AddMultiple(withoutTest));
  EXPECT_FALSE(QueryAs<IInstrumentConnectionTest>(static_cast<IInstrument*>(plain.get())))
      << "no member offers a connection test";
  // demos[0] goes into the second combination below, so this one is hidden first.
  plain->HideNotify();

  TInstrumentList list{AsInterface(demos[0]), AsInterface(demos[1])};
  combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
  ASSERT_TRUE(combi->AddMultiple(list));
  const ComPtr<IInstrumentConnectionTest> test = QueryAs<IInstrumentConnectionTest>(Combined());
  ASSERT_TRUE(test);
  const ComPtr<IInstrumentConnectionTest> member = QueryAs<IInstrumentConnectionTest>(demos[1].get());
  ASSERT_TRUE(member);
  uint64_t reported = 0;
  const TNotifySettingMask handler{
      &reported, [](void* data, IInterface*, uint64_t mask) { *static_cast<uint64_t*>(data) |= mask; }};
  test->AddChangeHandler(handler);
  // Setting 2 is the interval, and its change is reported as bit 2, 0x4. The check below tests
  // that bit alone, so further bits may be set as well.
  EXPECT_EQ(test->Put(2, 5), S_OK);
  EXPECT_EQ(member->GetInterval(), 5) << "written into the member";
  EXPECT_EQ(test->GetInterval(), 5) << "answered by the member";
  EXPECT_TRUE(reported & 0x4) << "the member's change is the combination's";
  test->RemoveChangeHandler(handler);
  // The member with the test leaves: so does the interface.
  ASSERT_TRUE(combi->Extract(1));
  EXPECT_FALSE(QueryAs<IInstrumentConnectionTest>(Combined()));
}

TEST_F(CombiHWTest, ExtractingMembersAndTheLastOneLetsTheCombinationGo) {
  Combine(3, {0, 1, 2});
  const uint32_t perMember = demos[0]->GetChannelCount();
  // With three members the valid indexes are 0 to 2; just outside them Extract returns null and
  // removes nothing.
  EXPECT_EQ(combi->Extract(-1), nullptr);
  EXPECT_EQ(combi->Extract(3), nullptr);
  const ComPtr<IInstrument> second = combi->Extract(1);
  ASSERT_TRUE(second);
  EXPECT_TRUE(SameInterface(second.get(), static_cast<IInstrument*>(demos[1].get())));
  EXPECT_EQ(combi->GetInstrumentCount(), 2);
  EXPECT_EQ(Combined()->GetChannelCount(), 2 * perMember);
  EXPECT_FALSE(demos[1]->GetCoupler()) << "a member that leaves leaves the coupler";
  // The list closes up after each removal, so index 0 is first demos[0] and then demos[2]. The
  // combination hides itself with the last one, but combi still holds the object, so its counts
  // can be read.
  combi->Extract(0);
  combi->Extract(0);
  EXPECT_EQ(combi->GetInstrumentCount(), 0);
  EXPECT_EQ(Combined()->GetChannelCount(), 0u);
}

TEST_F(CombiHWTest, ItsChannelListTellsWhenMembersComeAndGo) {
  struct TListener {
    IInstrument* combined;
    std::vector<uint32_t> counts;
    void Changed(IInterface*, uint32_t changes) {
      if (changes & channel_list_change::Channels) counts.push_back(combined->GetChannelCount());
    }
  } listener{Combined(), {}};
  Combine(2, {0, 1});
  listener.combined = Combined();
  const uint32_t perMember = demos[0]->GetChannelCount();
  // Connected only after the first two members are in, so their arrival is not counted. With two
  // channels per demo the counts are 6 after the Add, then 4 and 2 after the first two removals.
  Combined()->OnChannelListChanged().Add(&listener, &TListener::Changed);
  combi->Add(static_cast<IInstrument*>(Demo().get()));
  combi->Extract(0);
  combi->Extract(0);
  // The last member takes the combination with it: no list is left to tell of.
  combi->Extract(0);
  // The listener lives on the stack of this test and must not stay connected after it.
  Combined()->OnChannelListChanged().Remove(&listener, &TListener::Changed);
  EXPECT_EQ(listener.counts, (std::vector<uint32_t>{3 * perMember, 2 * perMember, perMember}));
}

TEST_F(CombiHWTest, SavesItsTypeAndEveryMemberInsideItsChunk) {
  Combine(2, {0, 1});
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  combi->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // The default of 0 differs from the expected 2, so a missing entry fails the test.
  EXPECT_EQ(TIFFHelper(iff.get(), chunk).ReadDWORD("HWTY", 0), 2u);
  int instruments = 0;
  // Only direct children of the chunk are counted: one INST for each member.
  for (int32_t i = 0; i < iff->GetChildCount(chunk); ++i)
    if (iff->GetChunk(chunk, i)->sTypeID == TFourChars("INST")) ++instruments;
  EXPECT_EQ(instruments, 2);
}

// A wrapper lists its member's demo-signal items as its own; the simulated member loads its signal from the wrapper's
// chunk.
TEST_F(CombiHWTest, WrappersCarryTheSimulatedSignalOfTheirMemberChannel) {
  Demo();
  Demo();
  TDemoChannel* member = demos[0]->DemoChannel(0);
  // The items are registered before the combination is made, so they are there when its wrappers
  // are. The second item is the counterexample: it belongs to the same channel but must not be
  // listed by the wrapper.
  member->InterfaceItems()->RegisterInterfaceItem(member, QStringLiteral("1048678.AmplitudeDemo"),
                                                  QStringLiteral("Amplitude"), 0);
  member->InterfaceItems()->RegisterInterfaceItem(member, QStringLiteral("1048600.OffsetDemo"),
                                                  QStringLiteral("Offset"), 0);
  TInstrumentList list{AsInterface(demos[0]), AsInterface(demos[1])};
  combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
  ASSERT_TRUE(combi->AddMultiple(list));
  auto* wrapper = dynamic_cast<TKxObjectEx*>(combi->ChannelObject(0));
  ASSERT_NE(wrapper, nullptr);
  // Reads the wrapper's list anew on each call and returns the item names.
  const auto names = [&] {
    QStringList found;
    for (int32_t i = 0; i < wrapper->InterfaceItems()->GetCount(); ++i)
      found << wrapper->InterfaceItems()->GetInterfaceItem(i)->GetItemName();
    return found;
  };
  EXPECT_TRUE(names().contains(QStringLiteral("1048678.AmplitudeDemo")));
  EXPECT_FALSE(names().contains(QStringLiteral("1048600.OffsetDemo"))) << "only the demo-signal items";

  // A signal stored by another demo channel reaches the member through the wrapper.
  TDemoChannel* other = demos[1]->DemoChannel(1);
  // Half the amplitude plus 0.25 equals the amplitude only at 0.5; an amplitude of 1 gives 0.75.
  // The assertion below makes sure that the two differ, or else the final comparison would prove
  // nothing.
  other->SetAmplitudeDemo(member->Signal().Amplitude / 2 + 0.25);
  ASSERT_NE(member->Signal().Amplitude, other->Signal().Amplitude);
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  other->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // The stream was written by a channel of the other demo. The wrapper reads it, but the result is
  // looked up in the member channel, so the load must have been passed on.
  wrapper->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(member->Signal().Amplitude, other->Signal().Amplitude);
}

// The trigger items of a wrapper are those of a trigger channel, also for a member that joins
// an existing combination; they read and write the member channel's trigger.
TEST_F(CombiHWTest, WrappersOfALaterMemberHaveTriggerItemsThatReachTheMember) {
  Combine(2, {0, 1});
  // Made last, so it has the highest number and its channels come at the end: with three demos of
  // two channels, the last wrapper is index 5 and stands for channel 1 of this demo.
  const ComPtr<TDemoHW> later = Demo();
  combi->Add(static_cast<IInstrument*>(later.get()));
  ASSERT_EQ(combi->GetInstrumentCount(), 3);
  // Collects the items of a channel with a category from 3000 to 3500, both included. The map
  // sorts them by name, so the comparison below does not depend on the order of registration.
  const auto triggerItems = [&](int32_t channel) {
    std::map<QString, ComPtr<IKxProperty>> found;
    TKxInterfaceItemListObject* items = combi->ChannelObject(channel)->InterfaceItems();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
      if (item->GetCategory() >= 3000 && item->GetCategory() <= 3500)
        found[item->GetItemName()] = QueryAs<IKxProperty>(item.get());
    }
    return found;
  };
  const int32_t last = int32_t(Combined()->GetChannelCount()) - 1;
  const auto first = triggerItems(0);
  const auto added = triggerItems(last);
  // Checks both that the item exists and that it offers IKxProperty, as a failed query would leave
  // a null pointer in the map.
  ASSERT_TRUE(added.count(QStringLiteral("Level")) && added.at(QStringLiteral("Level")));
  std::vector<QString> firstNames, addedNames;
  for (const auto& [name, item] : first) firstNames.push_back(name);
  for (const auto& [name, item] : added) addedNames.push_back(name);
  EXPECT_EQ(addedNames, firstNames) << "the same trigger items as a wrapper made with the combination";

  const ComPtr<IChannelTrigger> member = QueryAs<IChannelTrigger>(later->GetChannel(1).get());
  ASSERT_TRUE(member);
  // Tried in both directions with different values, 0.25 written through the item and 0.75 written
  // into the member, so neither side can pass by keeping a copy of its own.
  added.at(QStringLiteral("Level"))->SetValue(0.25);
  EXPECT_DOUBLE_EQ(member->GetNextSettings()->GetLevel(), 0.25) << "set through the wrapper's item";
  member->GetNextSettings()->SetLevel(0.75);
  EXPECT_DOUBLE_EQ(added.at(QStringLiteral("Level"))->GetValue().toDouble(), 0.75) << "read from the member";
}

// A wrapper offers its member channel's connection test, and only when the member channel has one.
TEST_F(CombiHWTest, WrappersOfferTheConnectionTestOfTheirMemberChannel) {
  // The setting stands in the section of the second channel, so channel 0 of the same demo has no
  // connection test and serves as the counterexample.
  Demo(QStringLiteral("QV3[Ch2]\r\nHasConnectionTest=1"));
  Demo();
  TInstrumentList list{AsInterface(demos[0]), AsInterface(demos[1])};
  combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
  ASSERT_TRUE(combi->AddMultiple(list));
  EXPECT_FALSE(QueryAs<IChannelConnectionTest>(Combined()->GetChannel(0).get())) << "the member channel has none";
  const ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(Combined()->GetChannel(1).get());
  ASSERT_TRUE(test);
  // The member's own test object is fetched by its class, as the result is set from the
  // instrument's side with SetConnected and not through the interface.
  auto* member = dynamic_cast<TConTestChanIndependent*>(demos[0]->ValidChannel(1)->GetConnectionTest().get());
  ASSERT_NE(member, nullptr);
  uint64_t reported = 0;
  const TNotifySettingMask handler{
      &reported, [](void* data, IInterface*, uint64_t mask) { *static_cast<uint64_t*>(data) |= mask; }};
  test->AddChangeHandler(handler);
  member->SetConnected(tsTrue);
  // 0x8 is 1 << 3, the bit of setting 3. That is the setting which Put refuses below: it is a
  // result of the measurement and not for a caller to write.
  EXPECT_EQ(reported, 0x8u) << "the member's result is the wrapper's change";
  EXPECT_EQ(test->GetConnected(), tsTrue);
  EXPECT_EQ(test->GetNativeSupportsGet(), member->GetNativeSupportsGet());
  EXPECT_EQ(test->Put(3, 1), E_NOTIMPL) << "the member's answer";
  test->RemoveChangeHandler(handler);
}

// A member made before the present master joins in front of it and takes over: the old master
// waits for ever for the new master's trigger.
TEST_F(CombiHWTest, AMemberWithALowerNumberBecomesTheMaster) {
  // Made before Combine, so it is demos[0] with the lowest number, while the combination starts
  // with demos[1] and demos[2] only.
  const ComPtr<TDemoHW> first = Demo();
  Combine(2, {1, 2});
  ASSERT_EQ(demos.size(), 3u);
  const ComPtr<IInstrumentTriggerSettings> oldMaster = QueryAs<IInstrumentTrigger>(demos[1].get())->GetNextSettings();
  // Gives the old master a trigger source and makes sure its time-out is finite. Without these
  // starting values the later checks for 0 and -1 could pass although nothing was changed.
  oldMaster->SetSourceAND(1);
  ASSERT_NE(oldMaster->GetTimeOut(), -1);
  combi->Add(static_cast<IInstrument*>(first.get()));
  ASSERT_EQ(combi->GetInstrumentCount(), 3);
  EXPECT_TRUE(SameInterface(combi->GetInstrument(0).get(), static_cast<IInstrument*>(first.get())));
  EXPECT_EQ(oldMaster->GetTimeOut(), -1);
  EXPECT_EQ(oldMaster->GetSourceAND(), 0);
  EXPECT_NE(QueryAs<IInstrumentTrigger>(first.get())->GetNextSettings()->GetTimeOut(), -1)
      << "the new master keeps its own time-out";
}

// A member that lacks the DataOK input makes the members cooperate as master and slaves.
class TDemoWithoutDataOK : public TDemoHW, public virtual ICoupling {
 public:
  TDemoWithoutDataOK() : TDemoHW(QStringLiteral("QV3")) {}
  bool GetHasDataOKIn() override { return false; }
  bool GetUseDataOKIn() override { return FUseDataOKIn; }
  void SetUseDataOKIn(bool value) override { FUseDataOKIn = value; }
  // Starts as true, so the false expected later can only come from a call by the combination.
  bool FUseDataOKIn = true;

 protected:
  // ICoupling is answered by this class first, so callers reach the overrides above; other
  // interfaces are left to TDemoHW.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICoupling::IID) return Provide<ICoupling>(this, obj);
    return TDemoHW::GetOwnInterface(iid, obj);
  }
};

TEST_F(CombiHWTest, AMemberWithoutDataOKInputSwitchesToMasterAndSlaves) {
  Combine(2, {0, 1});
  ASSERT_EQ(combi->CooperationMode(), cmEqual);
  for (auto& demo : demos) EXPECT_TRUE(QueryAs<ICoupling>(demo.get())->GetUseDataOKIn());
  const ComPtr<TDemoWithoutDataOK> plain(NewObject<TDemoWithoutDataOK>());
  // Kept in demos so that the loop at the end covers it and TearDown hides it like the others.
  demos.push_back(plain);
  combi->Add(static_cast<IInstrument*>(plain.get()));
  ASSERT_EQ(combi->GetInstrumentCount(), 3);
  EXPECT_EQ(combi->CooperationMode(), cmMasterSlave);
  // The older members used the input until now; one member without it turns it off for the whole
  // group.
  for (auto& demo : demos) EXPECT_FALSE(QueryAs<ICoupling>(demo.get())->GetUseDataOKIn());
}

// Channel names carry as many digits as the count has: every channel hears when that changes.
TEST_F(CombiHWTest, EveryChannelIsRenamedWhenTheCountGainsADigit) {
  Combine(4, {0, 1, 2, 3});
  ASSERT_EQ(Combined()->GetChannelCount(), 8u);
  std::unique_ptr<TSourceEventsSingleSink> sink(new TSourceEventsSingleSink());
  uint32_t changes = 0;
  // The sink listens to channel 0, whose own member neither joins nor leaves, so a reported change
  // comes from the new count. Flags pile up, so changes is set back to 0 before each removal.
  sink->OnChangedEvent = [&](void*, IInterface*, uint32_t flags) { changes |= flags; };
  sink->Connect(Combined()->GetChannel(0).get());
  // Four demos have 8 channels and the fifth makes 10, so names go from one digit to two.
  // Extract(4) returns to 8 channels.
  combi->Add(static_cast<IInstrument*>(Demo().get()));
  EXPECT_EQ(Combined()->GetChannelCount(), 10u);
  EXPECT_TRUE(changes & 0x10000000u);
  changes = 0;
  combi->Extract(4);
  EXPECT_TRUE(changes & 0x10000000u) << "back to one digit";
  changes = 0;
  combi->Extract(3);
  EXPECT_FALSE(changes & 0x10000000u) << "8 to 6 channels keep one digit";
  sink->Disconnect();
}

TEST_F(CombiHWTest, TheCombinationGoesWithItsLastMember) {
  Combine(2, {0, 1});
  bool hidden = false;
  // Watches the combination and reports when it hides. The object is given back through Free,
  // hence the custom deleter.
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> ref(new TObjectRef(Combined(), false),
                                                         [](TObjectRef* r) { r->Free(); });
  ref->OnObjectHiding = [&](TObjectRef*) { hidden = true; };
  // Hiding a member is enough to remove it; no Extract is needed. A combination with one member
  // left stays.
  demos[1]->HideNotify();
  EXPECT_FALSE(hidden);
  EXPECT_EQ(combi->GetInstrumentCount(), 1);
  demos[0]->HideNotify();
  EXPECT_TRUE(hidden) << "a combination without members hides itself";
  ref->OnObjectHiding = nullptr;
}

TEST_F(CombiHWTest, AddMultipleRefusesWhatDoesNotFormOneGroup) {
  combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
  TInstrumentList one{AsInterface(Demo())};
  EXPECT_FALSE(combi->AddMultiple(one)) << "one demo alone forms no group";
  // A refused list keeps its contents, in contrast to an accepted one, which is emptied.
  EXPECT_EQ(one.size(), 1u);
  // The second demo would fit a group, but the pair is refused as a whole: nothing is added, not
  // even the fitting one.
  TInstrumentList noCoupling{AsInterface(Demo(QStringLiteral("[Scope]\r\nChannelCount=2"))), AsInterface(Demo())};
  EXPECT_FALSE(combi->AddMultiple(noCoupling));
  EXPECT_EQ(combi->GetInstrumentCount(), 0);
}

TEST_F(CombiHWTest, TwoCombinedDemosMeasureOnOneTimeAxis) {
  Combine(2, {0, 1});
  MeasuresCountCycles(1);
}

TEST_F(CombiHWTest, ThreeCombinedDemosMeasureOnOneTimeAxis) {
  Combine(3, {2, 0, 1});
  MeasuresCountCycles(1);
}

TEST_F(CombiHWTest, MasterAndSlaveDemosDeliverEveryCycleOfACount) {
  Combine(3, {2, 0, 1});
  // Demos like these start out as cmEqual, so the other mode has to be set by hand. Three cycles
  // in a row also test the restart between them, which a single measurement does not.
  combi->SetCooperationMode(cmMasterSlave);
  MeasuresCountCycles(3);
}

TEST_F(CombiHWTest, CombinedDemosOfEqualRankDeliverEveryCycleOfACount) {
  Combine(2, {0, 1});
  // Makes sure the demos really run as equals; otherwise this would repeat the master and slave
  // test.
  ASSERT_EQ(combi->CooperationMode(), cmEqual);
  MeasuresCountCycles(3);
}

}  // namespace
