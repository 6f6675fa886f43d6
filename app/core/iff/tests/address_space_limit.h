#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs part of a test in a child process whose memory is capped, so that a damaged file that
// would make the code allocate gigabytes fails there, as an exit code, instead of taking the
// machine's memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMETRA_ADDRESS_SPACE_HOOKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMETRA_ADDRESS_SPACE_HOOKED 1
#endif
#endif

#ifdef LUMETRA_ADDRESS_SPACE_HOOKED
// The sanitizer runtimes' allocation hooks (not every compiler ships their header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

namespace address_space {

inline constexpr rlim_t kTwoGiB = rlim_t(2) << 30;

#ifdef LUMETRA_ADDRESS_SPACE_HOOKED
// Sanitizer runtimes reserve terabytes of shadow memory, so no address-space cap lets them work.
// Their allocation hooks count what the child allocates instead, and a child past its cap ends
// as an allocation refused by the cap would have ended it. The cap on the growth is half the
// address-space cap: the other half is what a process already maps before the body runs.
struct TGrowthCap {
  static std::atomic<int64_t>& Live() {
    static std::atomic<int64_t> live{0};
    return live;
  }
  static int64_t& Limit() {
    static int64_t limit = 0;
    return limit;
  }
  static void Allocated(const volatile void*, size_t size) {
    if (Live().fetch_add(int64_t(size)) + int64_t(size) > Limit()) _exit(2);
  }
  static void Freed(const volatile void* block) { Live().fetch_sub(int64_t(__sanitizer_get_allocated_size(block))); }
  static void Install(rlim_t bytes) {
    Limit() = int64_t(bytes / 2);
    __sanitizer_install_malloc_and_free_hooks(&Allocated, &Freed);
  }
};
#endif

// The child's exit code: 0 when ABody returned true, 1 when it returned false, 2 when an
// exception left it (std::bad_alloc once the cap is reached); 128 + the signal that ended it.
inline int RunCapped(const std::function<bool()>& ABody, rlim_t ABytes = kTwoGiB) {
  const pid_t pid = fork();
  if (pid == 0) {
#ifdef LUMETRA_ADDRESS_SPACE_HOOKED
    TGrowthCap::Install(ABytes);
#else
    const rlimit capped{ABytes, ABytes};
    setrlimit(RLIMIT_AS, &capped);
#endif
    int code = 2;
    try {
      code = ABody() ? 0 : 1;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace address_space
