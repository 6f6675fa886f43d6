// SPDX-License-Identifier: GPL-3.0-or-later
// Pools whose worker threads cannot all be started. Each case runs in a child
// process whose address space is capped so that only one worker stack fits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "allowed_processors.h"
#include "libkorvex-tp.h"
#include "thread_names.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::exit(1);
}

uint64_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  uint64_t kilobytes = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> kilobytes) return kilobytes * 1024;
    status.ignore(4096, '\n');
  }
  return 0;
}

// Caps the address space at what is mapped now plus one and a half thread stacks.
class RoomForOneWorker {
 public:
  RoomForOneWorker() {
    getrlimit(RLIMIT_AS, &saved_);
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    const uint64_t stack_size = stack.rlim_cur == RLIM_INFINITY ? 8u << 20 : stack.rlim_cur;
    rlimit capped = saved_;
    capped.rlim_cur = mapped_bytes() + stack_size + stack_size / 2;
    check(setrlimit(RLIMIT_AS, &capped) == 0, "setrlimit");
  }
  void lift() { setrlimit(RLIMIT_AS, &saved_); }

 private:
  rlimit saved_{};
};

// GCC names AddressSanitizer with a macro, clang 14 only through __has_feature.
bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
  return __has_feature(address_sanitizer);
#else
  return false;
#endif
}

// Each case runs in a freshly started child: a forked one would inherit the stacks of the
// threads that earlier tests joined, which the C library keeps for new threads, so a pool of a
// few workers would start without a new mapping under the cap.
class PoolFailure : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PoolFailure, CreateGivesNullAndJoinsTheStartedWorkers) {
  if (sanitized()) GTEST_SKIP() << "the sanitizer runtime needs address space of its own";
  EXPECT_EXIT(
      {
        RoomForOneWorker room;
        korvex_tp_context context = korvex_tp_context_create(64);
        room.lift();
        check(context == nullptr, "create with too little address space");
        check(worker_threads_gone(), "started workers were joined");
        context = korvex_tp_context_create(2);
        check(context != nullptr, "create after the cap is lifted");
        korvex_tp_context_destroy(context);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PoolFailure, InitWithoutDefaultPoolLeavesTheLibraryUsableAndRetries) {
  if (sanitized()) GTEST_SKIP() << "the sanitizer runtime needs address space of its own";
  if (allowed_processors() < 2) GTEST_SKIP() << "needs a default pool of two workers";
  EXPECT_EXIT(
      {
        unsetenv("KORVEX_TP_DEFAULT_THREADS_MAX");
        RoomForOneWorker room;
        korvex_tp_init();
        room.lift();
        korvex_tp_status status{};
        korvex_tp_get_status(&status, sizeof status);
        check(status.thread_count == 0, "no default pool");
        check(korvex_tp_new_task([](void*) {}, nullptr) == nullptr, "no task without a default pool");
        check(worker_threads_gone(), "started workers were joined");
        korvex_tp_fini();
        korvex_tp_init();
        korvex_tp_get_status(&status, sizeof status);
        check(status.thread_count == allowed_processors(), "a new first init creates the pool");
        korvex_tp_fini();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
