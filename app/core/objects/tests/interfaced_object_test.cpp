/*
 * Checks the lifetime and notification rules of reference-counted objects that announce their
 * hiding. The first tests cover counting, alone and under a controller, and destruction that must
 * happen once; the next ones connect recording sinks and compare the log with the expected order,
 * including sinks that throw, leave or join during a notification. The last combines a weak
 * TObjectRef with a callback that takes a counted reference. Destruction is observed through flags
 * and counters on the stack, which outlive the objects.
 */
#include "core/objects/object_references.h"
#include "core/objects/tests/test_objects.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(InterfacedObject, StandaloneCountsFromOneWhileConstructingAndFreesOnLastRelease) {
  bool destroyed = false;
  TTestHideObject* obj = NewObject<TTestHideObject>(nullptr, &destroyed);
  EXPECT_EQ(obj->countInConstructor, 1);
  // A new object has no counted owner yet. The first ComPtr raises the count from 0 to 1, and its
  // release at the end of the block destroys the object, so obj must not be used after that.
  EXPECT_EQ(obj->RefCount(), 0);
  {
    ComPtr<IHide> hide = QueryAs<IHide>(obj->OwnUnknown());
    ASSERT_TRUE(hide);
    EXPECT_EQ(obj->RefCount(), 1);
  }
  EXPECT_TRUE(destroyed);
}

TEST(InterfacedObject, AggregatedObjectCountsOnItsControllerAndKeepsItsOwnIdentity) {
  // The flag belongs to the inner object, which lives as long as its controller; inner is a plain
  // pointer and adds no count.
  bool innerDestroyed = false;
  ComPtr<TTestController> controller(NewObject<TTestController>(&innerDestroyed));
  TTestHideObject* inner = controller->inner;
  EXPECT_EQ(inner->RefCount(), 0);
  {
    ComPtr<IHide> hide = QueryAs<IHide>(inner->OwnUnknown());
    ASSERT_TRUE(hide);
    EXPECT_EQ(inner->RefCount(), 0);
    // One count is the controller variable and the other is hide: a reference to the inner object
    // is counted on the controller, so holding either part keeps both alive.
    EXPECT_EQ(controller->RefCount(), 2);
  }
  EXPECT_FALSE(innerDestroyed);
  EXPECT_EQ(controller->RefCount(), 1);

  // Own interfaces first: IUnknown is the inner entry; the controller answers the rest.
  EXPECT_EQ(Identity(inner->OwnUnknown()), inner->OwnUnknown());
  EXPECT_NE(Identity(inner->OwnUnknown()), controller->OwnUnknown());
  // The inner object does not offer this interface itself, so the request reaches the controller.
  // That is why the identity of the result is the controller's, while asking the inner object
  // directly gave its own.
  ComPtr<ITestOnly> only = QueryAs<ITestOnly>(inner->OwnUnknown());
  ASSERT_TRUE(only);
  EXPECT_EQ(only->Answer(), 42);
  EXPECT_EQ(Identity(only.get()), controller->OwnUnknown());
  // Neither the inner object nor the controller offers this one, so the query ends in null.
  EXPECT_EQ(QueryAs<ISettings>(inner->OwnUnknown()), nullptr);

  ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(inner->OwnUnknown());
  EXPECT_EQ(controlled->GetController().get(), controller->OwnUnknown());
  EXPECT_EQ(controlled->GetClassGUID(), TInterfacedHideObject::kClassGUID);
  // These two references also count on the controller; unless they go first, resetting controller
  // would not be the last release and the inner object would survive.
  only.reset();
  controlled.reset();
  controller.reset();
  EXPECT_TRUE(innerDestroyed);
}

// A sink frees its windows before its base's step marks it destroying; the hooks of those windows
// take and drop counted references to it.
TEST(InterfacedObject, AReferenceTakenAndDroppedBeforeTheBaseStepDoesNotFreeTheObjectAgain) {
  struct TCounts {
    int beforeDestruction = 0;
    int destructor = 0;
  };
  class TFreesItsWindowFirst : public TOwnInterfacedObject {
   public:
    explicit TFreesItsWindowFirst(TCounts* counts) : TOwnInterfacedObject(nullptr), FCounts(counts) {}
    ~TFreesItsWindowFirst() override { ++FCounts->destructor; }

   protected:
    // The temporary takes a count and drops it again before the base step runs. If that drop to
    // zero started another destruction, this hook would run again and the counter would reach 2.
    void BeforeDestruction() override {
      ++FCounts->beforeDestruction;
      { const ComPtr<IInterface> hook(OwnUnknown()); }
      TOwnInterfacedObject::BeforeDestruction();
    }

   private:
    TCounts* FCounts;
  };
  // Two ways into destruction are compared: releasing the last counted reference, and calling Free
  // on an object without counted references.
  TCounts released, freed;
  ComPtr<IInterface>(NewObject<TFreesItsWindowFirst>(&released)->OwnUnknown()).reset();
  NewObject<TFreesItsWindowFirst>(&freed)->Free();
  for (const TCounts* counts : {&released, &freed}) {
    EXPECT_EQ(counts->beforeDestruction, 1);
    EXPECT_EQ(counts->destructor, 1);
  }
}

TEST(HideObject, DestructionTellsEarlyBindingSinksBeforeDispatchSinks) {
  QStringList log;
  // Connected first but expected last in the log, which shows that the kind of sink decides before
  // the order of connecting does.
  TRecordingHideSink dispatchSink(&log, "dispatch", true);
  TRecordingHideSink tableSink1(&log, "table1");
  TRecordingHideSink tableSink2(&log, "table2");
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  dispatchSink.Connect(obj->OwnUnknown());
  tableSink1.Connect(obj->OwnUnknown());
  tableSink2.Connect(obj->OwnUnknown());
  IInterface* identity = obj->OwnUnknown();

  obj->HideNotify();
  EXPECT_EQ(log, QStringList({"table1", "table2", "dispatch"}));
  EXPECT_EQ(dispatchSink.lastSource, identity);
  EXPECT_EQ(tableSink1.lastSource, identity);

  // Hidden twice: every sink still advised is told again.
  log.clear();
  obj->Hide();
  EXPECT_EQ(log, QStringList({"table1", "table2", "dispatch"}));
  // The sinks hold counted references, so they disconnect here to let the object go when obj
  // leaves scope.
  tableSink1.Disconnect();
  tableSink2.Disconnect();
  dispatchSink.Disconnect();
}

TEST(HideObject, FailingSinkDoesNotStopTheOthers) {
  QStringList log;
  TRecordingHideSink thrower(&log, "thrower");
  TRecordingHideSink dispatchThrower(&log, "dispatchThrower", true);
  TRecordingHideSink quiet(&log, "quiet");
  TRecordingHideSink dispatchQuiet(&log, "dispatchQuiet", true);
  // In both groups the throwing sink is connected ahead of the quiet one, so the quiet names
  // appear in the log only if the notification goes on after the exception.
  thrower.onHiding = [] { throw std::runtime_error("sink failure"); };
  dispatchThrower.onHiding = [] { throw std::runtime_error("sink failure"); };
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  for (TBaseOneSink* s : std::initializer_list<TBaseOneSink*>{&thrower, &dispatchThrower, &quiet, &dispatchQuiet})
    s->Connect(obj->OwnUnknown());
  EXPECT_NO_THROW(obj->HideNotify());
  EXPECT_EQ(log, QStringList({"thrower", "quiet", "dispatchThrower", "dispatchQuiet"}));
  for (TBaseOneSink* s : std::initializer_list<TBaseOneSink*>{&thrower, &dispatchThrower, &quiet, &dispatchQuiet})
    s->Disconnect();
}

TEST(HideObject, SinkRemovedDuringNotificationIsSkippedAndNewSinkIsNotTold) {
  QStringList log;
  TRecordingHideSink first(&log, "first");
  TRecordingHideSink second(&log, "second");
  TRecordingHideSink late(&log, "late");
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  first.Connect(obj->OwnUnknown());
  second.Connect(obj->OwnUnknown());
  // Changes the list of sinks while it is being walked: one joins at the end, and the one whose
  // turn comes next leaves. The log must therefore hold "first" alone.
  first.onHiding = [&] {
    late.Connect(obj->OwnUnknown());  // appended after the count read at the start
    second.Disconnect();
  };
  obj->HideNotify();
  EXPECT_EQ(log, QStringList({"first"}));
  first.Disconnect();
  late.Disconnect();
}

TEST(HideObject, SinkDroppingTheLastReferenceDuringDestructionDoesNotDestroyTwice) {
  bool destroyed = false;
  QStringList log;
  auto* obj = NewObject<TTestHideObject>(nullptr, &destroyed);
  TRecordingHideSink sink(&log, "sink");
  sink.Connect(obj->OwnUnknown());
  // This single count belongs to the sink; obj is a plain pointer.
  EXPECT_EQ(obj->RefCount(), 1);
  // Dropping the count to zero here happens while Free is already destroying the object, and must
  // not begin a second destruction.
  sink.onHiding = [&] { sink.Disconnect(); };
  obj->Free();  // the sink drops the last counted reference inside OnHiding
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(log, QStringList({"sink"}));
  EXPECT_FALSE(sink.Source());
}

TEST(HideObject, ObjectWithoutSinksHidesAndGoesQuietly) {
  bool destroyed = false;
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>(nullptr, &destroyed));
  obj->HideNotify();
  EXPECT_FALSE(destroyed);
  // HideNotify tells sinks and leaves the lifetime alone: the one count held by obj remains until
  // the reset below.
  EXPECT_EQ(obj->RefCount(), 1);
  obj.reset();
  EXPECT_TRUE(destroyed);
}

TEST(HideObject, ConnectionPointAdviseReusesTheFirstEmptySlot) {
  ComPtr<TTestHideObject> obj(NewObject<TTestHideObject>());
  ComPtr<IConnectionPointContainer> container = QueryAs<IConnectionPointContainer>(obj->OwnUnknown());
  ASSERT_TRUE(container);
  IConnectionPoint* raw = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IHideEvents::IID, &raw), S_OK);
  // FindConnectionPoint hands back a pointer that is already counted. Adopt takes over that count;
  // an ordinary ComPtr would add a second one that nobody releases.
  ComPtr<IConnectionPoint> point = ComPtr<IConnectionPoint>::Adopt(raw);
  QStringList log;
  TRecordingHideSink a(&log, "a"), b(&log, "b"), c(&log, "c");
  uint32_t ca = 0, cb = 0, cc = 0;
  EXPECT_EQ(point->Advise(a.OwnUnknown(), &ca), S_OK);
  EXPECT_EQ(point->Advise(b.OwnUnknown(), &cb), S_OK);
  // The cookies follow the slots, starting from 1. Freeing cookie 1 empties the first slot, so c
  // receives 1 again rather than 3, and b keeps 2 throughout.
  EXPECT_EQ(ca, 1u);
  EXPECT_EQ(cb, 2u);
  EXPECT_EQ(point->Unadvise(ca), S_OK);
  EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(99), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Advise(c.OwnUnknown(), &cc), S_OK);
  EXPECT_EQ(cc, 1u);
  EXPECT_EQ(point->SinkCount(), 2);
  // The sinks were declared after the point and are destroyed before it, so the point has to let
  // go of them first.
  point->Unadvise(cb);
  point->Unadvise(cc);
  IConnectionPoint* none = nullptr;
  // The container offers no point for this interface, so the lookup fails with the same code as an
  // unknown cookie.
  EXPECT_EQ(container->FindConnectionPoint(ISourceEvents::IID, &none), CONNECT_E_NOCONNECTION);
}

TEST(SimpleHideObject, HideTellsSinksAndDestructionWaitsForSurvivingReference) {
  class TSimple : public TInterfacedSimpleHideObject {
   public:
    explicit TSimple(bool* destroyed) : destroyed_(destroyed) {}
    ~TSimple() override { *destroyed_ = true; }
    bool* destroyed_;
  };
  bool destroyed = false;
  auto* obj = new TSimple(&destroyed);
  // The object comes from plain new here, not from NewObject, so this step is called by hand
  // before the first reference is taken.
  obj->RunAfterConstruction();
  ComPtr<IInterface> holder(static_cast<IHide*>(obj));
  TObjectRef ref(holder.get());  // weak
  ComPtr<IInterface> kept;
  int hidings = 0;
  ref.OnObjectHiding = [&](TObjectRef* r) {
    ++hidings;
    // At this moment the reference is still connected, so IFace() returns the object; OnHiding
    // disconnects after the callback returns.
    kept = r->IFace();  // keeps a counted reference through the notification
  };
  obj->Hide();
  EXPECT_EQ(hidings, 1);
  EXPECT_FALSE(ref.HasRef());
  // The object survives because holder still counts it.
  kept.reset();
  EXPECT_FALSE(destroyed);

  ref.SetIFace(holder.get());
  // The reference is weak, so this releases the last count and destruction begins. The hide
  // notification reaches the callback a second time, and the count it stores in kept puts the
  // destruction off until kept is reset.
  holder.reset();
  EXPECT_EQ(hidings, 2);
  EXPECT_FALSE(destroyed);  // the reference taken during the notification keeps it
  kept.reset();
  EXPECT_TRUE(destroyed);
}
