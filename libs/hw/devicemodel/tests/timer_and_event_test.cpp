#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <thread>

#include "devicemodel/one_shot_timer.h"
#include "devicemodel/windows_event.h"

namespace korvex::hw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(OneShotTimer, FiresOnceOnItsOwnThreadAfterTheInterval) {
  std::promise<std::thread::id> fired;
  std::atomic<int> calls{0};
  const auto started = Clock::now();
  OneShotTimer timer(
      [&] {
        if (calls++ == 0) fired.set_value(std::this_thread::get_id());
      },
      0.05);
  auto future = fired.get_future();
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  EXPECT_GE(Clock::now() - started, 50ms);
  EXPECT_NE(future.get(), std::this_thread::get_id());
  timer.stop();  // returns at once after the callback has run
  timer.stop();
  EXPECT_EQ(calls.load(), 1);
}

TEST(OneShotTimer, ZeroAndNegativeIntervalsFireAtOnce) {
  for (const double interval : {0.0, 0.0004, -3.0}) {
    std::promise<void> fired;
    OneShotTimer timer([&] { fired.set_value(); }, interval);
    EXPECT_EQ(fired.get_future().wait_for(5s), std::future_status::ready) << interval;
  }
}

TEST(OneShotTimer, StoppedBeforeTheIntervalNeverFires) {
  std::atomic<int> calls{0};
  {
    OneShotTimer timer([&] { ++calls; }, 0.2);
    timer.stop();
  }
  {
    OneShotTimer destroyed([&] { ++calls; }, 0.05);
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(calls.load(), 0);
}

TEST(OneShotTimer, StopWaitsForARunningCallback) {
  std::promise<void> entered;
  std::atomic<bool> finished{false};
  OneShotTimer timer(
      [&] {
        entered.set_value();
        std::this_thread::sleep_for(50ms);
        finished = true;
      },
      0.0);
  entered.get_future().wait();
  timer.stop();
  EXPECT_TRUE(finished.load());
}

TEST(OneShotTimer, CallbackMayStopAndDestroyItsOwnTimer) {
  std::promise<void> done;
  std::promise<void> stored;
  auto storedFuture = stored.get_future();
  auto* timer = new std::unique_ptr<OneShotTimer>();
  *timer = std::make_unique<OneShotTimer>(
      [&] {
        storedFuture.wait();
        (*timer)->stop();
        timer->reset();
        delete timer;
        done.set_value();
      },
      0.0);
  stored.set_value();
  EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(OneShotTimer, AThrowingCallbackDoesNotEndTheProcess) {
  std::promise<void> entered;
  OneShotTimer timer(
      [&] {
        entered.set_value();
        throw std::runtime_error("timer callback failed on purpose");
      },
      0.0);
  entered.get_future().wait();
  timer.stop();
}

TEST(WindowsEvent, ManualResetStaysSignalledUntilReset) {
  WindowsEvent event(false);
  EXPECT_EQ(event.wait(0), 0);
  event.set();
  EXPECT_EQ(event.wait(0), 1);
  EXPECT_EQ(event.wait(-1), 1);
  event.reset();
  EXPECT_EQ(event.wait(0.0001), 0);
}

TEST(WindowsEvent, AutoResetLetsOneWaitThrough) {
  WindowsEvent event(true);
  event.set();
  EXPECT_EQ(event.wait(0), 1);
  EXPECT_EQ(event.wait(0), 0);
}

TEST(WindowsEvent, TimeoutsRoundUpAndNaNFails) {
  WindowsEvent event(false);
  auto started = Clock::now();
  EXPECT_EQ(event.wait(0.0001), 0);  // a whole millisecond
  EXPECT_GE(Clock::now() - started, 1ms);
  EXPECT_EQ(event.wait(std::nan("")), -1);
}

TEST(WindowsEvent, HugeAndUnlimitedWaitsEndWhenSignalledFromAnotherThread) {
  for (const double seconds : {-1.0, 1e300, std::numeric_limits<double>::infinity()}) {
    WindowsEvent event(true);
    std::thread setter([&] {
      std::this_thread::sleep_for(5ms);
      event.set();
    });
    EXPECT_EQ(event.wait(seconds), 1) << seconds;
    setter.join();
  }
}

}  // namespace
}  // namespace korvex::hw
