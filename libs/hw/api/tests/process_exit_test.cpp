// SPDX-License-Identifier: GPL-3.0-or-later
// The process may end in any order while the library runs: exit() from inside one of its
// callbacks (on the library's own thread) or from another thread, a static made before the
// first start-up that shuts the library down after the library's own statics went, shut-down
// called twice or not at all. Each case runs in a fresh process that must end with exit code 0:
// an abort, a thread that waits for itself or a sanitizer's report ends it otherwise, and a
// hang is ended by an alarm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

// Only a hang takes this long.
constexpr unsigned kHangLimitSeconds = 60;

// A user of the library made before its first start-up, as an application's device list is.
struct EarlyUser {
  ~EarlyUser() { korvex_hw_fini(); }
};

EarlyUser& earlyUser() {
  static EarlyUser user;
  return user;
}

void startWithADemoInstrument() {
  korvex_hw_init();
  const korvex_hw_demo_info* models = korvex_hw_devicelist_get_demo_device_info();
  if (models != nullptr && models->product_id != 0) korvex_hw_devicelist_create_demo_device(models->product_id);
}

[[noreturn]] void waitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

struct ExitCase {
  std::string name;
  std::function<void()> run;  // never returns: ends the process
};

const ExitCase kExitCases[] = {
    {"ExitFromACallback",
     [] {
       korvex_hw_init();
       korvex_hw_devicelist_set_callback_device_added([](void*, uint32_t, uint32_t) { std::exit(0); }, nullptr);
       const korvex_hw_demo_info* models = korvex_hw_devicelist_get_demo_device_info();
       korvex_hw_devicelist_create_demo_device(models->product_id);
       waitForTheEnd();
     }},
    {"ExitFromACallbackWithAnEarlyUser",
     [] {
       earlyUser();
       korvex_hw_init();
       korvex_hw_devicelist_set_callback_device_added([](void*, uint32_t, uint32_t) { std::exit(0); }, nullptr);
       const korvex_hw_demo_info* models = korvex_hw_devicelist_get_demo_device_info();
       korvex_hw_devicelist_create_demo_device(models->product_id);
       waitForTheEnd();
     }},
    {"StaticMadeBeforeStartUpEndsLast",
     [] {
       earlyUser();
       startWithADemoInstrument();
       std::exit(0);
     }},
    {"ExitFromAnotherThread",
     [] {
       startWithADemoInstrument();
       std::thread([] { std::exit(0); }).join();
     }},
    {"ShutDownTwiceThenExit",
     [] {
       startWithADemoInstrument();
       korvex_hw_fini();
       korvex_hw_fini();
       std::exit(korvex_hw_is_initialized() ? 1 : 0);
     }},
    {"ExitWithoutShutDown",
     [] {
       startWithADemoInstrument();
       korvex_hw_init();
       std::exit(0);
     }},
};

void PrintTo(const ExitCase& exitCase, std::ostream* out) { *out << exitCase.name; }

class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, EndsCleanly) {
  // A fresh process: no start-up of another test may have come first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(kHangLimitSeconds);
        GetParam().run();
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessExit, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvex::hw::testing
