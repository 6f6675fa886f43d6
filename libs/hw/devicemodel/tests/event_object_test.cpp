/*
 * Checks the removal and destruction signals that three object types share, then the event
 * callback of EventObject. The typed tests repeat the same body for every type in the list.
 * Removal is a flag that stays set, and its signal goes out when the flag changes; in EventObject
 * that change also becomes an Event::Removed with value 0. A callback set after the removal is not
 * told of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "devicemodel/event_object.h"
#include "devicemodel/tests/ref_count_item.h"

namespace korvex::hw {
namespace {

// Adds nothing, so the tests see the behaviour of Object itself.
class Hardware : public Object {};

// The removal rules hold alike for handle-addressed and hardware objects.
template <typename T>
class RemovableTest : public ::testing::Test {};
using RemovableTypes = ::testing::Types<RefCountItem, Hardware, EventObject>;
TYPED_TEST_SUITE(RemovableTest, RemovableTypes);

TYPED_TEST(RemovableTest, SetRemovedEmitsOnceAndSticks) {
  TypeParam object;
  int removed = 0;
  object.removedSignal().connect([&] { ++removed; });
  EXPECT_FALSE(object.isRemoved());
  object.setRemoved();
  EXPECT_TRUE(object.isRemoved());
  object.setRemoved();
  EXPECT_EQ(removed, 1);
  object.emitRemoved();  // again on purpose, flag untouched
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(object.isRemoved());
}

TYPED_TEST(RemovableTest, BlockedRemovalIsNotReplayed) {
  TypeParam object;
  int removed = 0;
  object.removedSignal().connect([&] { ++removed; });
  object.removedSignal().setBlocked(true);
  // The flag changes although the blocked signal loses the emission. The second setRemoved() finds
  // the flag already set and emits nothing, so the loss is final.
  object.setRemoved();
  EXPECT_TRUE(object.isRemoved());
  object.removedSignal().setBlocked(false);
  object.setRemoved();
  EXPECT_EQ(removed, 0);
}

TYPED_TEST(RemovableTest, DestructionEmitsDestroyedOnceThenCutsTheSignals) {
  auto object = std::make_unique<TypeParam>();
  int destroyed = 0;
  object->destroyedSignal().connect([&] { ++destroyed; });
  // The connection object outlives the signal's owner, so it can still be asked afterwards whether
  // the slot is attached.
  ScopedConnection removal(object->removedSignal().connect([] {}));
  object.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(removal.connected());
}

TEST(Object, CutsTheConnectionsItObservesWhenDestroyed) {
  RefCountItem source;
  int calls = 0;
  std::vector<std::string> order;
  auto observer = std::make_unique<Hardware>();
  // observe() ties the connection to the observer's lifetime. The source lives longer, so without
  // that tie its later removal would still run this slot.
  observer->observe(source.removedSignal().connect([&] { ++calls; }));
  observer->destroyedSignal().connect([&] { order.push_back(source.removedSignal().empty() ? "cut" : "live"); });
  observer.reset();
  // The destroyed signal goes out while the observed connections still stand.
  EXPECT_EQ(order, std::vector<std::string>{"live"});
  source.setRemoved();
  EXPECT_EQ(calls, 0);
}

TEST(EventObject, RemovalReachesTheCallbackOnce) {
  EventObject object;
  std::vector<std::pair<Event, uint32_t>> events;
  object.setEventCallback([&](Event e, uint32_t v) { events.emplace_back(e, v); });
  object.setRemoved();
  object.setRemoved();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, Event::Removed);
  EXPECT_EQ(events[0].second, 0u);
}

TEST(EventObject, WithoutCallbackEventsAreDropped) {
  EventObject object;
  object.fireEvent(Event::DataReady, 7);  // nothing to call
  object.setRemoved();
  std::vector<Event> events;
  object.setEventCallback([&](Event e, uint32_t) { events.push_back(e); });
  EXPECT_TRUE(events.empty());  // the earlier removal is not replayed
  object.fireEvent(Event::Triggered, 3);
  // A null callback clears the old one, so the DataReady that follows is lost and only Triggered
  // is recorded.
  object.setEventCallback(nullptr);
  object.fireEvent(Event::DataReady, 1);
  EXPECT_EQ(events, std::vector<Event>{Event::Triggered});
}

TEST(EventObject, ReplacedCallbackIsDestroyedAtOnce) {
  EventObject object;
  auto token = std::make_shared<int>(0);
  object.setEventCallback([token](Event, uint32_t) {});
  // The captured token counts copies of the callback: 2 is the test's own reference plus one held
  // by the object.
  EXPECT_EQ(token.use_count(), 2);
  object.setEventCallback(nullptr);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(EventObject, AThrowingCallbackLeavesTheObjectUsable) {
  EventObject object;
  object.setEventCallback([](Event, uint32_t) { throw std::runtime_error("callback failed"); });
  // The exception passes through fireEvent() to its caller.
  EXPECT_THROW(object.fireEvent(Event::DataReady, 0), std::runtime_error);
  int calls = 0;
  object.setEventCallback([&](Event, uint32_t) { ++calls; });  // would dead-lock on a held lock
  object.fireEvent(Event::DataReady, 0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace korvex::hw
