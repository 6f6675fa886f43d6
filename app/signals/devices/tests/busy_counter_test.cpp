/*
 * Checks how busy cookies turn into requests to the system to stay awake. The preventer watches
 * the fixture's counter and calls the function it was given, here a recorder, so the tests compare
 * the exact requests in order; the last test calls the real system function instead.
 */
#include "signals/devices/busy_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BusyCounterTest : public ::testing::Test {
 protected:
  // Records every execution-state request; answers failure for the flags in `failing`.
  TSetExecutionState Recorder() {
    return [this](uint32_t flags) -> uint32_t {
      calls.push_back(flags);
      // Zero is the answer for a failed request, anything else a success.
      return flags == failing ? 0 : ES_CONTINUOUS;
    };
  }
  TDeviceBusyCounter counter;
  std::vector<uint32_t> calls;
  uint32_t failing = 0;
};

TEST_F(BusyCounterTest, OnlyTheFirstAndLastCookieChangeTheSystemState) {
  TDevicesBusyPreventSleep preventer(&counter, Recorder());
  ComPtr<IInterface> first = counter.GetBusyCookie();
  ComPtr<IInterface> second = counter.GetBusyCookie();
  EXPECT_EQ(counter.BusyCount(), 2);
  // Going from two cookies to one requests nothing: the list still holds the single entry of the
  // first cookie.
  first = nullptr;
  EXPECT_EQ(calls, (std::vector<uint32_t>{0x80000041u}));
  second = nullptr;
  EXPECT_EQ(calls, (std::vector<uint32_t>{0x80000041u, 0x80000000u}));
  EXPECT_EQ(counter.BusyCount(), 0);
}

TEST_F(BusyCounterTest, KeepAwakeFallsBackWithoutAwayMode) {
  // The refused request is repeated without the bit 0x40, so 0x80000041 is followed by 0x80000001.
  failing = 0x80000041u;
  TDevicesBusyPreventSleep preventer(&counter, Recorder());
  ComPtr<IInterface> cookie = counter.GetBusyCookie();
  EXPECT_EQ(calls, (std::vector<uint32_t>{0x80000041u, 0x80000001u}));
}

TEST_F(BusyCounterTest, ADetachedCounterStillCountsButCallsNothing) {
  { TDevicesBusyPreventSleep preventer(&counter, Recorder()); }
  // The preventer is already destroyed here, while the counter lives on in the fixture.
  ComPtr<IInterface> cookie = counter.GetBusyCookie();
  EXPECT_EQ(counter.BusyCount(), 1);
  cookie = nullptr;
  EXPECT_EQ(counter.BusyCount(), 0);
  EXPECT_TRUE(calls.empty());
}

TEST(SystemExecutionState, AnswersWithoutRaisingWhetherOrNotLogindIsThere) {
  // Test machines may or may not run logind; either answer is fine, and release always succeeds.
  const TSetExecutionState system = TDevicesBusyPreventSleep::SystemExecutionState();
  system(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  EXPECT_NE(system(ES_CONTINUOUS), 0u);
}

}  // namespace
