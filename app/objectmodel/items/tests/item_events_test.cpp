#include "objectmodel/items/item_events.h"

#include "core/objects/hide_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// An object that raises both item events and the changed event on its own points.
class TEventSender : public TInterfacedHideObject {
 public:
  TEventSender()
      : TInterfacedHideObject(nullptr),
        itemEvents(OwnUnknown(), ConnectionPoints()),
        changedEvents(OwnUnknown(), ConnectionPoints()) {}
  TKxInterfaceItemEventsSrc itemEvents;
  TKxChangedEventSrc changedEvents;
};

// Listens only through the dispatch interface of the changed event.
class TDispatchOnlyChangeSink : public TKxChangedEventSinkSingle {
 public:
  TDispatchOnlyChangeSink() { SetVTableSinkIID(KxGuid("{11111111-2222-3333-4444-555555555555}")); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IChangedEvent::IID) return false;
    return TKxChangedEventSinkSingle::GetOwnInterface(iid, obj);
  }
};

HRESULT InvokeItemEvent(IDispatch* sink, int32_t dispId, const QVariant& state) {
  QVariant args[2] = {state, QVariant()};  // arguments arrive last first
  TDispParams params;
  params.rgvarg = args;
  params.cArgs = 2;
  return sink->Invoke(dispId, QUuid(), 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(ItemEvents, TableListenersHearFirstAndNoListenerStopsTheWalk) {
  ComPtr<TEventSender> sender(NewObject<TEventSender>());
  QStringList log;
  auto dispatchSink = std::make_unique<TDispatchOnlyChangeSink>();
  dispatchSink->SetIFace(sender->OwnUnknown());
  dispatchSink->OnChangedHandler = [&](auto*) { log << "dispatch"; };

  TKxChangedEventSinkSingle first(sender->OwnUnknown());
  auto second = std::make_unique<TKxChangedEventSinkSingle>(sender->OwnUnknown());
  TKxChangedEventSinkSingle third(sender->OwnUnknown());
  first.OnChangedHandler = [&](auto*) {
    log << "first";
    throw std::runtime_error("listener failure");
  };
  // Leaves during the walk: the walk goes on with the next listener.
  second->OnChangedHandler = [&](TKxChangedEventSinkSingle* self) {
    log << "second";
    self->SetIFace(nullptr);
  };
  third.OnChangedHandler = [&](auto*) { log << "third"; };

  EXPECT_NO_THROW(sender->changedEvents.DoChanged());
  EXPECT_EQ(log, QStringList({"first", "second", "third", "dispatch"}));
  EXPECT_FALSE(second->IFace());
  log.clear();
  sender->changedEvents.DoChanged();
  EXPECT_EQ(log, QStringList({"first", "third", "dispatch"}));
}

TEST(ItemEvents, MultiSinksNameTheSenderAndTheState) {
  ComPtr<TEventSender> a(NewObject<TEventSender>());
  ComPtr<TEventSender> b(NewObject<TEventSender>());
  TKxInterfaceItemEventsSinkMulti sink;
  sink.Connect(a->OwnUnknown());
  sink.Connect(b->OwnUnknown());
  QStringList log;
  sink.OnInterfaceItemEnabledChanged = [&](auto*, IInterface* o, bool s) {
    log << QStringLiteral("%1 enabled %2").arg(o == a->OwnUnknown() ? "a" : "b").arg(s);
  };
  sink.OnInterfaceItemVisibleChanged = [&](auto*, IInterface* o, bool s) {
    log << QStringLiteral("%1 visible %2").arg(o == a->OwnUnknown() ? "a" : "b").arg(s);
  };
  a->itemEvents.DoEnabledChanged(false);
  b->itemEvents.DoVisibleChanged(true);
  EXPECT_EQ(log, QStringList({"a enabled 0", "b visible 1"}));

  TKxChangedEventSinkMulti changes;
  changes.Connect(b->OwnUnknown());
  IInterface* seen = nullptr;
  changes.OnChangedHandler = [&](auto*, IInterface* o) { seen = o; };
  b->changedEvents.DoChanged();
  EXPECT_EQ(seen, b->OwnUnknown());
}

TEST(ItemEvents, DispatchCallsMapMemberNumbersAndAnyNonZeroState) {
  TKxInterfaceItemEventsSinkSingle sink;
  QList<bool> states;
  sink.OnInterfaceItemEnabledChanged = [&](auto*, bool b) { states << b; };
  struct Case {
    int32_t dispId;
    QVariant state;
    HRESULT result;
  };
  const Case cases[] = {
      {201, QVariant::fromValue<int16_t>(-1), S_OK},
      {201, QVariant::fromValue<int16_t>(5), S_OK},
      {201, QVariant::fromValue<int16_t>(0), S_OK},
      {202, QVariant::fromValue<int16_t>(-1), S_OK},  // no visible handler: nothing recorded
      {300, QVariant::fromValue<int16_t>(-1), DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(InvokeItemEvent(&sink, c.dispId, c.state), c.result) << c.dispId;
  EXPECT_EQ(states, QList<bool>({true, true, false}));

  // A failing handler becomes a failure result, never an exception through the interface.
  sink.OnInterfaceItemEnabledChanged = [](auto*, bool) { throw std::runtime_error("x"); };
  EXPECT_EQ(sink.OnEnabledChanged(nullptr, true), E_UNEXPECTED);
}

TEST(ItemEvents, SettingIFaceToNilOnlyDisconnects) {
  ComPtr<TEventSender> sender(NewObject<TEventSender>());
  TKxInterfaceItemEventsSinkSingle sink(sender->OwnUnknown());
  int calls = 0;
  sink.OnInterfaceItemVisibleChanged = [&](auto*, bool) { ++calls; };
  sender->itemEvents.DoVisibleChanged(false);
  sink.SetIFace(nullptr);
  EXPECT_FALSE(sink.IFace());
  sender->itemEvents.DoVisibleChanged(true);
  EXPECT_EQ(calls, 1);
}
