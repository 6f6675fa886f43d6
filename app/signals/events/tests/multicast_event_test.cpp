#include "signals/events/multicast_event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  TMultiCastEvent<int>* event = nullptr;
  Listener* victim = nullptr;   // removed by this one's handler
  Listener* recruit = nullptr;  // added by this one's handler

  void OnValue(int value) { calls->push_back(name + std::to_string(value)); }
  void RemoveSelf(int value) {
    OnValue(value);
    event->Remove(this, &Listener::RemoveSelf);
  }
  void RemoveVictim(int value) {
    OnValue(value);
    event->Remove(victim, &Listener::OnValue);
  }
  void AddRecruit(int value) {
    OnValue(value);
    event->Add(recruit, &Listener::OnValue);
  }
  void Throw(int) { throw std::runtime_error("handler failed"); }
};

class MultiCastEventTest : public ::testing::Test {
 protected:
  Listener Make(const char* name) { return Listener{name, &calls, &event}; }
  std::vector<std::string> calls;
  TMultiCastEvent<int> event;
};

TEST_F(MultiCastEventTest, DuplicatesAreEachCalledAndRemovedOneAtATime) {
  Listener a = Make("a");
  event.Fire(0);  // nothing to call
  event.Add(&a, &Listener::OnValue);
  event.Add(&a, &Listener::OnValue);
  event.Fire(1);
  event.Remove(&a, &Listener::OnValue);
  event.Fire(2);
  Listener stranger = Make("x");
  event.Remove(&stranger, &Listener::OnValue);  // never added: ignored
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a1", "a2"}));
}

TEST_F(MultiCastEventTest, RemovalsDuringFiringSkipTheRemovedHandler) {
  Listener self = Make("s"), remover = Make("r"), victim = Make("v");
  remover.victim = &victim;
  event.Add(&self, &Listener::RemoveSelf);
  event.Add(&remover, &Listener::RemoveVictim);
  event.Add(&victim, &Listener::OnValue);
  event.Fire(1);
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"s1", "r1", "r2"}));
}

TEST_F(MultiCastEventTest, HandlersAddedDuringFiringWaitForTheNextFiring) {
  Listener adder = Make("a"), recruit = Make("n");
  adder.recruit = &recruit;
  event.Add(&adder, &Listener::AddRecruit);
  event.Fire(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
  event.Remove(&adder, &Listener::AddRecruit);
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "n2"}));
}

TEST_F(MultiCastEventTest, ARemovedHandlerIsNotRevivedByAnItemAddedAtItsAddress) {
  // The victim's block is freed during the firing and a new handler is added right after; even
  // if the allocator hands out the same address, the new handler waits for the next firing.
  Listener victim = Make("v"), recruit = Make("n");
  struct Swapper {
    TMultiCastEvent<int>* event;
    Listener* victim;
    Listener* recruit;
    void Swap(int) {
      event->Remove(victim, &Listener::OnValue);
      event->Add(recruit, &Listener::OnValue);
    }
  } swapper{&event, &victim, &recruit};
  event.Add(&swapper, &Swapper::Swap);
  event.Add(&victim, &Listener::OnValue);
  event.Fire(1);
  EXPECT_TRUE(calls.empty());
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"n2"}));
}

TEST_F(MultiCastEventTest, AThrowingHandlerStopsNeitherTheOthersNorTheCaller) {
  Listener bad = Make("b"), good = Make("g");
  event.Add(&bad, &Listener::Throw);
  event.Add(&good, &Listener::OnValue);
  EXPECT_NO_THROW(event.Fire(7));
  EXPECT_EQ(calls, (std::vector<std::string>{"g7"}));
  event.Clear();
  EXPECT_EQ(event.Count(), 0);
}

TEST(MultiCastEventTwoParameters, PassesBothArguments) {
  struct Sink {
    std::string seen;
    void On(const std::string& text, bool flag) { seen = text + (flag ? "+" : "-"); }
  } sink;
  TMultiCastEvent<const std::string&, bool> event;
  event.Add(&sink, &Sink::On);
  event.Fire("opened", true);
  EXPECT_EQ(sink.seen, "opened+");
}

}  // namespace
