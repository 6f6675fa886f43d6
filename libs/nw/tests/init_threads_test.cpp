#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "libkorvex-nw.h"

namespace {

// Outcomes of the child process, by the step that went wrong.
enum ChildResult : int {
  kPassed = 0,
  kAlreadyRunning,       // the library ran before the first init: the case tells nothing
  kInitStarted,          // the init answered success with no room for its threads
  kExceptionEscaped,     // an exception crossed the library's interface
  kRunningAfterFailure,  // the failed init left the library running or took a use
  kNoRecovery,           // with room again, an init did not start the library
  kRunningAfterFini,     // the recovered use did not end with its fini
  kCannotLimit = 77,     // no limit on this process's threads can be set: skipped
};

// The user the child becomes when it runs as root, whose limits the kernel would not apply: no
// process runs as it, so the child's own count is exactly one.
constexpr uid_t kUserOfItsOwn = 0x7FFFFF00;

// Gives this process room for `threads` more threads, keeping the hard limit so that it can be
// raised again; false when that cannot be arranged.
bool LimitThreads(rlim_t threads) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) return false;
  if (getuid() == 0) {
    if (setgid(kUserOfItsOwn) != 0 || setuid(kUserOfItsOwn) != 0) return false;
    limit.rlim_cur = 1 + threads;
  } else if (threads == 0) {
    limit.rlim_cur = 0;  // whatever else this user runs, no thread may start
  } else {
    return false;  // the user's count of processes is unknown
  }
  return setrlimit(RLIMIT_NPROC, &limit) == 0;
}

bool LiftThreadLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) return false;
  limit.rlim_cur = limit.rlim_max;
  return setrlimit(RLIMIT_NPROC, &limit) == 0;
}

ChildResult InitWithRoomFor(rlim_t threads) {
  if (korvex_nw_is_initialized()) return kAlreadyRunning;
  if (!LimitThreads(threads)) return kCannotLimit;
  if (korvex_nw_init() != KORVEX_NW_ERROR_UNSUCCESSFUL) return kInitStarted;
  if (korvex_nw_is_initialized()) return kRunningAfterFailure;
  if (!LiftThreadLimit()) return kCannotLimit;
  if (korvex_nw_init() != KORVEX_NW_OK || !korvex_nw_is_initialized()) return kNoRecovery;
  korvex_nw_fini();
  return korvex_nw_is_initialized() ? kRunningAfterFini : kPassed;
}

// Runs the case in a child process, whose thread limit and user the test process keeps clear of.
// The child leaves with _exit: its exit handlers (a leak check among them) would want threads.
int InChild(rlim_t threads) {
  const pid_t child = fork();
  if (child == 0) {
    int result = kExceptionEscaped;
    try {
      result = InitWithRoomFor(threads);
    } catch (...) {
    }
    _exit(result);
  }
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A thread left joinable on the way out of a failed start ends the child with a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct RoomCase {
  rlim_t threads;
  const char* what;
};
const RoomCase kRooms[] = {
    {0, "neither thread starts"},
    {1, "the socket thread starts, the callback thread cannot"},
};

TEST(NetworkLibraryThreads, AnInitWhoseThreadsCannotStartAnswersAStatusAndTakesNoUse) {
  int run = 0;
  for (const RoomCase& c : kRooms) {
    const int result = InChild(c.threads);
    if (result == kCannotLimit) continue;
    ++run;
    EXPECT_EQ(result, kPassed) << c.what;
  }
  if (run == 0) GTEST_SKIP() << "no thread limit can be set for this process";
}

}  // namespace
