#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "api/event_loop.h"

namespace korvex::hw {
namespace {

// Collects what jobs record, from whichever thread they run on.
class Journal {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

void expectUnexpectedState(void (EventLoop::*operation)(), EventLoop& loop) {
  try {
    (loop.*operation)();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unexpected state");
  }
}

TEST(EventLoop, RunsJobsInPostingOrderOnOneOtherThread) {
  EventLoop loop;
  Journal journal;
  std::vector<std::thread::id> threads;
  loop.start();
  for (int i = 0; i < 100; ++i) {
    loop.post([&, i] {
      journal.add(std::to_string(i));
      threads.push_back(std::this_thread::get_id());
    });
  }
  loop.stop();
  const auto entries = journal.entries();
  ASSERT_EQ(entries.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(entries[i], std::to_string(i));
  for (const auto id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(EventLoop, StateRulesThrowAndChangeNothing) {
  EventLoop loop;
  expectUnexpectedState(&EventLoop::stop, loop);
  loop.start();
  expectUnexpectedState(&EventLoop::start, loop);
  loop.stop();
  expectUnexpectedState(&EventLoop::stop, loop);
  // Still usable after the refused calls.
  std::promise<void> ran;
  loop.start();
  loop.post([&] { ran.set_value(); });
  ran.get_future().wait();
  loop.stop();
}

TEST(EventLoop, JobsPostedWhileStoppedRunAfterTheNextStart) {
  EventLoop loop;
  Journal journal;
  loop.post([&] { journal.add("before first start"); });
  loop.start();
  loop.post([&] { journal.add("first run"); });
  loop.stop();
  loop.post([&] { journal.add("between runs"); });
  EXPECT_EQ(journal.entries().size(), 2u);
  loop.start();
  loop.stop();
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"before first start", "first run", "between runs"}));
}

TEST(EventLoop, AFailingJobIsContainedAndTheRestRun) {
  EventLoop loop;
  Journal journal;
  loop.start();
  loop.post([&] { journal.add("one"); });
  loop.post([] { throw std::runtime_error("job failed on purpose"); });
  loop.post([] { throw 42; });
  loop.post(EventLoop::Job());  // an empty job fails the same way
  loop.post([&] { journal.add("two"); });
  loop.stop();
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"one", "two"}));
}

TEST(EventLoop, StopFromOwnJobEndsTheLoopWithoutSelfJoin) {
  EventLoop loop;
  Journal journal;
  std::promise<void> stopped;
  loop.start();
  loop.post([&] {
    loop.stop();
    journal.add("stopped itself");
    stopped.set_value();
  });
  stopped.get_future().wait();
  // A restart waits for the old thread to leave, so jobs still run one at a time.
  loop.start();
  std::promise<void> ran;
  loop.post([&] {
    journal.add("after restart");
    ran.set_value();
  });
  ran.get_future().wait();
  loop.stop();
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"stopped itself", "after restart"}));
}

TEST(EventLoop, RestartAndStopWhileTheSelfStoppedThreadStillRuns) {
  EventLoop loop;
  Journal journal;
  std::promise<void> stopped;
  std::promise<void> gate;
  auto gateOpen = gate.get_future().share();
  loop.start();
  loop.post([&] {
    loop.stop();
    stopped.set_value();
    gateOpen.wait();
    journal.add("old thread done");
  });
  stopped.get_future().wait();
  loop.start();
  loop.post([&] { journal.add("new run"); });
  gate.set_value();
  loop.stop();  // must not hang: the stop job belongs to the new thread
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"old thread done", "new run"}));
}

TEST(EventLoop, DestroyedByItsOwnJobFinishesSafely) {
  auto* loop = new EventLoop;
  std::promise<void> destroyed;
  loop->start();
  loop->post([&] {
    delete loop;
    destroyed.set_value();
  });
  destroyed.get_future().wait();
}

TEST(EventLoop, DestroyingARunningLoopStopsIt) {
  Journal journal;
  {
    EventLoop loop;
    loop.start();
    loop.post([&] { journal.add("ran"); });
  }
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"ran"});
}

TEST(EventLoop, PostsFromManyThreadsAllRun) {
  EventLoop loop;
  std::atomic<int> count{0};
  loop.start();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i) loop.post([&] { ++count; });
    });
  }
  for (auto& poster : posters) poster.join();
  loop.stop();
  EXPECT_EQ(count.load(), 1000);
}

}  // namespace
}  // namespace korvex::hw
