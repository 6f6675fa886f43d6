/*
 * Checks the table that gives shared objects numeric handles: how handles are issued, looked up,
 * counted and retired. Adding a listed object again returns its handle and adds a grant, which one
 * close() gives back, while removal of the object drops the entry whatever its grants. That
 * removal is handled through the event loop, so the tests drain the loop after setRemoved() before
 * they look.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "api/event_loop.h"
#include "devicemodel/handle_list.h"
#include "devicemodel/tests/ref_count_item.h"

namespace korvex::hw {
namespace {

class HandleListTest : public ::testing::Test {
 protected:
  void SetUp() override { loop.start(); }
  void TearDown() override { loop.stop(); }

  // Waits until every job posted so far has run.
  void drainLoop() {
    std::promise<void> done;
    loop.post([&] { done.set_value(); });
    done.get_future().wait();
  }

  // Declared before the list, which refers to it: members are destroyed in reverse order, so the
  // list goes first.
  EventLoop loop;
  HandleList list{loop};
};

TEST_F(HandleListTest, IssuesHandlesFromOneAndReusesAnObjectsHandle) {
  auto a = std::make_shared<RefCountItem>();
  auto b = std::make_shared<RefCountItem>();
  EXPECT_EQ(list.add(a), 1u);
  EXPECT_EQ(list.add(b), 2u);
  EXPECT_EQ(list.add(a), 1u);
  // Null gets 0 and uses up no number, as the 3 issued next shows.
  EXPECT_EQ(list.add(nullptr), 0u);
  EXPECT_EQ(list.add(std::make_shared<RefCountItem>()), 3u);
}

TEST_F(HandleListTest, FindsListedObjectsOnly) {
  auto a = std::make_shared<RefCountItem>();
  const uint32_t handle = list.add(a);
  // find() has three outcomes: no value for handle 0, a null pointer for a number that is not
  // listed, and otherwise the object.
  EXPECT_FALSE(list.find(0).has_value());
  ASSERT_TRUE(list.find(handle).has_value());
  EXPECT_EQ(*list.find(handle), a);
  ASSERT_TRUE(list.find(99).has_value());
  EXPECT_EQ(*list.find(99), nullptr);
}

TEST_F(HandleListTest, EveryGrantIsGivenBackByOneClose) {
  auto a = std::make_shared<RefCountItem>();
  std::weak_ptr<RefCountItem> watch = a;
  const uint32_t handle = list.add(a);
  list.add(a);
  a.reset();
  EXPECT_TRUE(list.close(handle));
  EXPECT_NE(*list.find(handle), nullptr);
  EXPECT_TRUE(list.close(handle));
  EXPECT_EQ(*list.find(handle), nullptr);
  EXPECT_TRUE(watch.expired());  // the list held the last reference
  EXPECT_FALSE(list.close(handle));
  EXPECT_FALSE(list.close(0));
  EXPECT_FALSE(list.close(1234));
}

TEST_F(HandleListTest, ClosedHandlesAreNotIssuedAgain) {
  const uint32_t first = list.add(std::make_shared<RefCountItem>());
  list.close(first);
  EXPECT_EQ(list.add(std::make_shared<RefCountItem>()), first + 1);
}

TEST_F(HandleListTest, RemovedObjectLeavesTheTableWhateverItsGrants) {
  auto a = std::make_shared<RefCountItem>();
  const uint32_t handle = list.add(a);
  list.add(a);
  a->setRemoved();
  drainLoop();
  EXPECT_EQ(*list.find(handle), nullptr);
  EXPECT_FALSE(list.close(handle));
  // Listed again it is a new entry with a new handle.
  EXPECT_NE(list.add(a), handle);
}

TEST_F(HandleListTest, RemovalAfterCloseFindsNothingToErase) {
  auto a = std::make_shared<RefCountItem>();
  const uint32_t handle = list.add(a);
  list.close(handle);
  // The test still holds the object, so it can report its removal after its entry has gone.
  a->setRemoved();
  drainLoop();
  EXPECT_EQ(*list.find(handle), nullptr);
}

TEST(HandleListWrap, WrapsToOneSkippingZero) {
  EventLoop loop;
  HandleList list(loop, 0xFFFFFFFEu);
  auto a = std::make_shared<RefCountItem>();
  auto b = std::make_shared<RefCountItem>();
  auto c = std::make_shared<RefCountItem>();
  auto d = std::make_shared<RefCountItem>();
  EXPECT_EQ(list.add(a), 0xFFFFFFFEu);
  EXPECT_EQ(list.add(b), 0xFFFFFFFFu);
  EXPECT_EQ(list.add(c), 1u);
  // Frees a handle, yet d gets 2: counting goes on after the wrap.
  list.close(0xFFFFFFFEu);
  EXPECT_EQ(list.add(d), 2u);
}

}  // namespace
}  // namespace korvex::hw
