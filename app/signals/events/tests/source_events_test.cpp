/*
 * Sends change notices from a fake source to single and multi sinks and checks what arrives.
 * FakeSource forwards its ISignal change calls to one TSourceEventsSrc, and the listener structs
 * turn each callback into a line of text, so one comparison covers the order, number and flags of
 * the notices. The tests go from holds on the source, through a throwing listener, to the multi
 * sink's counting, waiting and disconnecting.
 */
#include "signals/events/source_events.h"

#include "core/objects/hide_object.h"
#include "signals/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A source with a broadcaster; answers ISignal only for IsChanging, which is all receivers ask.
class FakeSource : public TInterfacedHideObject, public virtual ISignal {
 public:
  // The base is built before events, so OwnUnknown and ConnectionPoints can already be handed on
  // here.
  FakeSource() : TInterfacedHideObject(nullptr), events(OwnUnknown(), ConnectionPoints()) {}
  TSourceEventsSrc events;

  bool GetIsChanging() override { return events.IsChanging(); }
  uint32_t GetPendingChanges() override { return events.SavedChanges(); }
  void Changing() override { events.DoChanging(); }
  void Changed(uint32_t c) override { events.DoChanged(c); }
  void HoldChanges(bool fire) override { events.HoldChanges(fire); }
  void ReleaseChanges() override { events.ReleaseChanges(); }
  ComPtr<IInterface> GetContainer() override { return nullptr; }
  void SetContainer(IInterface*) override {}
  QString GetTraceName() override { return "FakeSource"; }
  ComPtr<ISignal> Clone(bool) override { return nullptr; }
  bool GetAutoCreated() override { return false; }
  void SetAutoCreated(bool) override {}
  uint32_t GetNumber() override { return 0; }
  QString GetName(int32_t, TNameFlags) override { return {}; }
  QString GetName() override { return {}; }
  QString GetNameShort() override { return {}; }
  QString GetAlias() override { return {}; }
  void SetAlias(const QString&) override {}
  QString GetDescription() override { return {}; }
  int32_t GetImageIndex() override { return -1; }
  int32_t GetHelpContext() override { return 0; }
  uint32_t LoadFromIFFStream(TIFFStream*, PChunkItem, uint32_t) override { return 0; }
  uint32_t SaveToIFFStream(TIFFStream*, PChunkItem&, bool&, uint32_t) override { return 0; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISignal::IID) return Provide<ISignal>(this, obj);
    return TInterfacedHideObject::GetOwnInterface(iid, obj);
  }
};

using Log = std::vector<std::string>;

ComPtr<FakeSource> MakeSource() { return ComPtr<FakeSource>(NewObject<FakeSource>()); }

// The callbacks capture this, so a listener must stay where it was built: a copy would go on
// writing to the log of the first one. They are set before Connect, so no notice can find them
// empty.
struct SingleListener {
  TSourceEventsSingleSink sink;
  Log log;
  explicit SingleListener(FakeSource* source) {
    sink.OnChangingEvent = [this](void*, IInterface*) { log.push_back("changing"); };
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { log.push_back("changed " + std::to_string(c)); };
    sink.Connect(source->OwnUnknown());
  }
};

// 0x4 arrives inside two holds and 0x10000000 inside one. The first release sends nothing; the
// second sends both joined as 0x10000004, logged in decimal as 268435460. Holding with false
// announces nothing, so no "changing" comes first.
TEST(SourceEvents, NestedHoldsDeliverOneNoticeWithAllFlags) {
  auto source = MakeSource();
  SingleListener listener(source.get());
  source->HoldChanges(false);
  source->HoldChanges(false);
  source->Changed(0x4);
  source->ReleaseChanges();
  source->Changed(0x10000000);
  EXPECT_TRUE(listener.log.empty());
  source->ReleaseChanges();
  EXPECT_EQ(listener.log, (Log{"changed " + std::to_string(0x10000004)}));
}

TEST(SourceEvents, AnnouncedEmptyHoldsStillEndTheChange) {
  auto source = MakeSource();
  SingleListener listener(source.get());
  // Holding with true tells listeners "changing" at once, so the release must send "changed" even
  // with no flags; otherwise they would wait for an end that never comes.
  source->HoldChanges(true);
  source->ReleaseChanges();
  source->Changed(0);  // nothing announced, nothing to tell
  EXPECT_EQ(listener.log, (Log{"changing", "changed 0"}));
  listener.sink.Disconnect();
}

TEST(SourceEvents, AFailingListenerDoesNotStopTheOthers) {
  auto source = MakeSource();
  TSourceEventsSingleSink failing;
  failing.OnChangedEvent = [](void*, IInterface*, uint32_t) { throw std::runtime_error("listener"); };
  // The throwing sink is connected before the logging one: if it came second, delivery in order of
  // connection would pass even when the exception cut the loop short. The exception must not leave
  // Changed either, as that would fail the test.
  failing.Connect(source->OwnUnknown());
  SingleListener after(source.get());
  source->Changed(0x2);
  EXPECT_EQ(after.log, (Log{"changed 2"}));
  failing.Disconnect();
}

struct MultiListener {
  TSourceEventsMultiSink sink;
  Log log;
  std::vector<uint32_t> ored;
  MultiListener() {
    sink.OnChangingEvent = [this](void*, IInterface*) { log.push_back("changing"); };
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { log.push_back("changed " + std::to_string(c)); };
    sink.OnSourcesChanging = [this](void*) { log.push_back("sources changing"); };
    sink.OnSourcesChanged = [this](void*) {
      // WasChanging is read inside the callback, where it tells the end of an announced burst from
      // a single unannounced change. The joined flags are saved here too, before a test clears
      // them.
      log.push_back(sink.WasChanging() ? "sources changed (burst)" : "sources changed");
      ored.push_back(sink.GetORedChanges());
    };
  }
  // Disconnecting can itself fire OnSourcesChanged, so it has to happen while log and ored still
  // exist. Both are declared after sink and are destroyed before it, which makes the sink's own
  // destructor too late.
  ~MultiListener() { sink.DisconnectAll(); }
};

// Two connections to one source still log one line for each notice, and a single Changed must undo
// all that Changing counted, or IsChanging would stay true.
TEST(SourceEvents, MultiSinkCountsEveryConnectionOfAChangingSource) {
  auto source = MakeSource();
  MultiListener listener;
  listener.sink.Connect(source->OwnUnknown());
  listener.sink.Connect(source->OwnUnknown());
  source->Changing();
  EXPECT_TRUE(listener.sink.IsChanging());
  source->Changed(0x1);
  EXPECT_FALSE(listener.sink.IsChanging());
  EXPECT_EQ(listener.log, (Log{"changing", "changed 1"}));
  EXPECT_EQ(listener.sink.GetORedChanges(), 0u);  // only collected with WaitOnAll
}

TEST(SourceEvents, WaitOnAllReportsOnceWhenTheLastChangingSourceEnds) {
  auto a = MakeSource(), b = MakeSource();
  MultiListener listener;
  listener.sink.SetWaitOnAll(true);
  listener.sink.Connect(a->OwnUnknown());
  listener.sink.Connect(b->OwnUnknown());
  a->Changing();
  b->Changing();
  // The first source ends while b is still changing, so nothing new is logged. Only b's end
  // reports, with 0x1 and 0x10 joined to 0x11. The lines for single sources do not appear in this
  // mode.
  a->Changed(0x1);
  EXPECT_EQ(listener.log, (Log{"sources changing"}));
  b->Changed(0x10);
  EXPECT_EQ(listener.log, (Log{"sources changing", "sources changed (burst)"}));
  EXPECT_EQ(listener.ored, (std::vector<uint32_t>{0x11}));
  // Takes away just the given bits: 0x11 without 0x1 leaves 0x10. The call without an argument
  // further down drops the rest, so that 0x8 later stands alone.
  listener.sink.ClearChanges(0x1);
  EXPECT_EQ(listener.sink.GetORedChanges(), 0x10u);
  // Unannounced while nothing is changing: reported at once, not as the end of a burst.
  listener.sink.ClearChanges();
  a->Changed(0x8);
  EXPECT_EQ(listener.log.back(), "sources changed");
  EXPECT_EQ(listener.ored.back(), 0x8u);
}

TEST(SourceEvents, RemovingTheLastChangingSourceEndsTheBurst) {
  auto a = MakeSource();
  MultiListener listener;
  listener.sink.SetWaitOnAll(true);
  listener.sink.Connect(a->OwnUnknown());
  a->Changing();
  // The source never sends Changed, so removing it has to settle its open change; otherwise the
  // sink would count it as changing for good.
  listener.sink.Disconnect(a->OwnUnknown());
  EXPECT_EQ(listener.log, (Log{"sources changing", "sources changed (burst)"}));
  EXPECT_FALSE(listener.sink.IsChanging());
}

TEST(SourceEvents, PretendingReachesOnlyConnectedSources) {
  auto a = MakeSource(), stranger = MakeSource();
  MultiListener listener;
  listener.sink.Connect(a->OwnUnknown());
  listener.sink.PretendChanges(stranger->OwnUnknown(), 0x0FFFFFFF);
  EXPECT_TRUE(listener.log.empty());
  // The sink makes up this notice itself: the source's Changed is not called, and no "changing"
  // precedes it.
  listener.sink.PretendChanges(a->OwnUnknown(), 0x4);
  EXPECT_EQ(listener.log, (Log{"changed 4"}));
}

}  // namespace
