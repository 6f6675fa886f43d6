/*
 * Checks how sinks and references follow the objects they are connected to, and how they let go
 * when an object hides or ends. A source announces its hiding through a connection point; a
 * TObjectRef then reports hiding, removing and removed in that order and clears itself. The tests
 * record such events in string lists and compare whole sequences, so a missing, extra or misplaced
 * event fails. Reference counts and destroyed flags show whether a link is weak or keeps its
 * object alive.
 */
#include "core/objects/object_references.h"
#include "core/objects/exception.h"
#include "core/objects/tests/test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A multi-source hide sink that records its source events.
class TRecordingMultiSink : public TBaseMultiSink, public virtual IHideEvents {
 public:
  TRecordingMultiSink() {
    SetDispSinkIID(KXLib::IID_IKXHideEvents);
    SetVTableSinkIID(IHideEvents::IID);
  }
  HRESULT OnHiding(IInterface*) override { return S_OK; }
  QStringList log;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IHideEvents::IID) {
      *obj = static_cast<IHideEvents*>(this);
      return true;
    }
    return TBaseMultiSink::GetOwnInterface(iid, obj);
  }
  HRESULT DoInvoke(int32_t, const QUuid&, int32_t, uint16_t, TDispParams&, const std::vector<int32_t>&, QVariant*,
                   TExcepInfo*, uint32_t*) override {
    return S_OK;
  }
  void SourceAdded(IInterface*, int32_t i) override { log << QStringLiteral("added %1").arg(i); }
  void SourceRemoving(IInterface*, int32_t i) override { log << QStringLiteral("removing %1").arg(i); }
  void SourceRemoved(IInterface*, int32_t i) override { log << QStringLiteral("removed %1").arg(i); }
};

int SinkCountOf(IInterface* obj) {
  ComPtr<IConnectionPointContainer> c = QueryAs<IConnectionPointContainer>(obj);
  IConnectionPoint* p = nullptr;
  c->FindConnectionPoint(IHideEvents::IID, &p);
  // FindConnectionPoint hands over a counted reference; Adopt takes it without adding another, so
  // it is released with point.
  ComPtr<IConnectionPoint> point = ComPtr<IConnectionPoint>::Adopt(p);
  int n = 0;
  // A slot can be empty, so counting slots alone would overstate the connected sinks.
  for (int32_t i = 0; i < point->SinkCount(); ++i) n += point->Sink(i) ? 1 : 0;
  return n;
}

}  // namespace

TEST(MultiSink, SecondConnectCountsAndDisconnectRemovesOnlyAtTheLast) {
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  TRecordingMultiSink sink;
  EXPECT_EQ(sink.TryConnect(obj->OwnUnknown()), S_OK);
  // The same object through another of its interfaces is the same source.
  ComPtr<IHide> hide = QueryAs<IHide>(obj->OwnUnknown());
  EXPECT_EQ(sink.TryConnect(hide.get()), S_OK);
  EXPECT_EQ(sink.SourceCount(), 1);
  EXPECT_EQ(SinkCountOf(obj->OwnUnknown()), 1);
  EXPECT_EQ(sink.IndexOf(hide.get()), 0);

  // The first of two disconnects takes back one connection and leaves the source in place, so the
  // log gains nothing.
  EXPECT_TRUE(sink.Disconnect(obj->OwnUnknown()));
  EXPECT_EQ(sink.log, QStringList({"added 0"}));
  EXPECT_TRUE(sink.Disconnect(hide.get()));
  EXPECT_EQ(sink.log, QStringList({"added 0", "removing 0", "removed 0"}));
  EXPECT_EQ(SinkCountOf(obj->OwnUnknown()), 0);
  EXPECT_FALSE(sink.Disconnect(hide.get()));
  EXPECT_EQ(sink.TryConnect(nullptr), E_INVALIDARG);
}

// Adding, moving, removing and hiding in a long mixed sequence: every lookup still finds each
// listed object at its place and no unlisted one, and a listed object is never listed twice.
TEST(ObjectReferences, LookupsFollowEveryMoveAndRemoval) {
  std::vector<ComPtr<TTestHideObject>> objects;
  for (int i = 0; i < 12; ++i) objects.emplace_back(NewObject<TTestHideObject>());
  TObjectReferences refs(true);
  std::vector<IInterface*> expected;
  // The fixed seed repeats the same run, so a failing step number can be looked up again.
  std::mt19937 random(20231105);
  // Gives an index from 0 to count - 1; count must not be 0, as the subtraction would wrap.
  auto pick = [&](size_t count) { return int32_t(std::uniform_int_distribution<size_t>(0, count - 1)(random)); };
  for (int step = 0; step < 2000; ++step) {
    const int operation = pick(10);
    // Out of ten draws' values, four add, three move and three remove. With fewer than two entries
    // the step always adds, so the list is never empty after the first step and pick has something
    // to choose from.
    if (operation < 4 || expected.size() < 2) {
      IInterface* object = objects[size_t(pick(objects.size()))]->OwnUnknown();
      const bool listed = std::find(expected.begin(), expected.end(), object) != expected.end();
      refs.Add(object);
      if (listed)
        refs.Remove(object);  // the second connection only counted; this takes it back
      else
        expected.push_back(object);
    } else if (operation < 7) {
      const int32_t from = pick(expected.size()), to = pick(expected.size());
      refs.Move(from, to);
      IInterface* moved = expected[size_t(from)];
      expected.erase(expected.begin() + from);
      // The target is the index after the removal: moving 0 to 2 turns a, b, c into b, c, a.
      expected.insert(expected.begin() + to, moved);
    } else {
      const int32_t index = pick(expected.size());
      ASSERT_TRUE(refs.Remove(expected[size_t(index)])) << "step " << step;
      expected.erase(expected.begin() + index);
    }
    ASSERT_EQ(refs.Count(), int32_t(expected.size())) << "step " << step;
    // All twelve objects are looked up, so an entry left behind by a removal shows up as well as a
    // wrong index.
    for (const ComPtr<TTestHideObject>& object : objects) {
      const auto found = std::find(expected.begin(), expected.end(), object->OwnUnknown());
      const int32_t place = found == expected.end() ? -1 : int32_t(found - expected.begin());
      ASSERT_EQ(refs.IndexOf(object->OwnUnknown()), place) << "step " << step;
      if (place >= 0) {
        ASSERT_EQ(refs.Sources(place), object->OwnUnknown()) << "step " << step;
      }
    }
  }
  // A hidden object leaves from wherever it stands.
  IInterface* middle = expected[expected.size() / 2];
  for (const ComPtr<TTestHideObject>& object : objects)
    if (object->OwnUnknown() == middle) object->Hide();
  EXPECT_EQ(refs.IndexOf(middle), -1);
  // The hidden object is still in expected, hence one less.
  EXPECT_EQ(refs.Count(), int32_t(expected.size()) - 1);
}

TEST(OneSink, NilSourceKeepsTheExistingConnection) {
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  QStringList log;
  TRecordingHideSink sink(&log, "s");
  sink.Connect(obj->OwnUnknown());
  EXPECT_EQ(sink.TryConnect(nullptr), E_INVALIDARG);
  EXPECT_EQ(sink.Source().get(), obj->OwnUnknown());
  // Returns whether there was a connection to end, so a second call gives false.
  EXPECT_TRUE(sink.Disconnect());
  EXPECT_FALSE(sink.Disconnect());
}

TEST(OneSink, ConnectToObjectWithoutHideEventsRaises) {
  ComPtr<TTestController> plain(NewObject<TTestController>());  // no connection points of its own
  TObjectRef ref;
  try {
    ref.SetIFace(plain->OwnUnknown());
    FAIL() << "connect should raise";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Unable to connect TObjectRef.\r")) << e.Message().toStdString();
  }
  EXPECT_FALSE(ref.HasRef());
}

TEST(OneSink, DispatchCallsOtherThanMethodsRaise) {
  TObjectRef ref;
  TDispParams none;
  try {
    ref.Invoke(KXLib::kDispIdOnHiding, QUuid(), 0, 2, &none, nullptr, nullptr, nullptr);
    FAIL() << "a property get should raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TObjectRef only supports sinking of method calls!");
  }
  // An unknown member, unlike a wrong kind of call, is reported by its result code and does not
  // raise.
  EXPECT_EQ(ref.Invoke(999, QUuid(), 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(ObjectRef, WeakReferenceClearsWhenTheLastHolderLetsGo) {
  bool destroyed = false;
  ComPtr<IInterface> holder(NewObject<TTestHideObject>(nullptr, &destroyed)->OwnUnknown());
  // Without the second argument the reference adds no count, so holder remains the only owner.
  TObjectRef ref(holder.get());
  QStringList events;
  ref.OnObjectHiding = [&](TObjectRef*) { events << "hiding"; };
  ref.OnObjectRemoving = [&](TObjectRef*) { events << "removing"; };
  ref.OnObjectRemoved = [&](TObjectRef*) { events << "removed"; };
  EXPECT_TRUE(ref.HasRef());
  // The last count goes here; the events arrive before reset returns, and the reference is cleared
  // along with them.
  holder.reset();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(events, QStringList({"hiding", "removing", "removed"}));
  EXPECT_FALSE(ref.HasRef());
}

TEST(ObjectRef, FreeInsideTheHidingHandlerWaitsForTheHandlingToEnd) {
  class TTrackedRef : public TObjectRef {
   public:
    TTrackedRef(IInterface* obj, bool* freed) : TObjectRef(obj), freed_(freed) {}
    ~TTrackedRef() override { *freed_ = true; }
    bool* freed_;
  };
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  bool freed = false;
  // Starts as true, so the check below also fails if the handler never runs.
  bool freedInsideHandler = true;
  bool removedSeen = false;
  // Allocated with new and not deleted here, because Free ends its life.
  auto* ref = new TTrackedRef(obj->OwnUnknown(), &freed);
  ref->OnObjectHiding = [&](TObjectRef* r) {
    // Deleting at once would destroy the running handler, and the removal steps that follow it
    // would use a dead object.
    r->Free();
    freedInsideHandler = freed;
  };
  // Runs after Free was asked for, and must still find the reference alive.
  ref->OnObjectRemoved = [&](TObjectRef*) { removedSeen = !freed; };
  obj->Hide();
  EXPECT_FALSE(freedInsideHandler);
  EXPECT_TRUE(removedSeen);
  EXPECT_TRUE(freed);
}

TEST(ObjectRef, KeepAliveHoldsTheObjectUntilItIsWithdrawn) {
  bool destroyed = false;
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>(nullptr, &destroyed));
  TObjectRef ref(obj->OwnUnknown(), true);
  EXPECT_EQ(obj->RefCount(), 2);
  // A borrowed pointer: it stays valid after obj lets go because ref still holds a count, and it
  // must not be used after Hide.
  TTestHideObject* raw = obj.get();
  obj.reset();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(raw->RefCount(), 1);
  raw->Hide();  // withdrawn: the keep-alive reference lets go and the object ends
  EXPECT_FALSE(ref.HasRef());
  EXPECT_TRUE(destroyed);
}

TEST(ObjectReferences, HidingOneObjectRemovesOnlyItsEntryWithCurrentIndices) {
  ComPtr<TTestHideObject> a(NewObject<TTestHideObject>());
  ComPtr<TTestHideObject> b(NewObject<TTestHideObject>());
  ComPtr<TTestHideObject> c(NewObject<TTestHideObject>());
  TObjectReferences refs;
  QStringList log;
  IInterface* ia = a->OwnUnknown();
  IInterface* ib = b->OwnUnknown();
  IInterface* ic = c->OwnUnknown();
  // Compares addresses and calls nothing on the object, so it also works while an object is being
  // destroyed.
  auto name = [&](IInterface* o) { return o == ia ? "a" : o == ib ? "b" : o == ic ? "c" : "?"; };
  refs.OnObjectAdded = [&](TObjectReferences*, IInterface* o, int32_t i) {
    log << QStringLiteral("added %1 %2").arg(name(o)).arg(i);
  };
  refs.OnObjectRemoving = [&](TObjectReferences*, IInterface* o, int32_t i) {
    log << QStringLiteral("removing %1 %2").arg(name(o)).arg(i);
  };
  refs.OnObjectHiding = [&](TObjectReferences*, IInterface* o) { log << QStringLiteral("hiding %1").arg(name(o)); };
  refs.Add(a->OwnUnknown());
  refs.Add(b->OwnUnknown());
  refs.Add(c->OwnUnknown());
  EXPECT_EQ(a->RefCount(), 1);  // weak
  refs.Move(0, 2);              // b, c, a
  log.clear();
  // Since the move c stands at index 1, and the log must show that place, not the index 2 it was
  // added at.
  c->Hide();
  EXPECT_EQ(log, QStringList({"hiding c", "removing c 1"}));
  ASSERT_EQ(refs.Count(), 2);
  EXPECT_EQ(refs.Sources(0), b->OwnUnknown());
  EXPECT_EQ(refs.Sources(1), a->OwnUnknown());

  log.clear();
  // With c gone, a has moved down from index 2 to 1.
  a.reset();  // the weak entry goes with its object
  EXPECT_EQ(log, QStringList({"hiding a", "removing a 1"}));
  EXPECT_EQ(refs.Count(), 1);
  refs.Clear();
  EXPECT_EQ(refs.Count(), 0);
  // Clearing leaves the count as it was, since the list held none on b.
  EXPECT_EQ(b->RefCount(), 1);
}
