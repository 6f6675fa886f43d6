#pragma once
// Runs part of a test in a child process whose address space is capped, so that a damaged file
// that would make the code allocate gigabytes fails there, as an exit code, instead of taking
// the machine's memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace address_space {

// Sanitizer runtimes reserve terabytes of shadow memory: under a cap they cannot work.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kCappable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kCappable = false;
#else
inline constexpr bool kCappable = true;
#endif
#else
inline constexpr bool kCappable = true;
#endif

inline constexpr rlim_t kTwoGiB = rlim_t(2) << 30;

// The child's exit code: 0 when ABody returned true, 1 when it returned false, 2 when an
// exception left it (std::bad_alloc once the cap is reached); 128 + the signal that ended it.
inline int RunCapped(const std::function<bool()>& ABody, rlim_t ABytes = kTwoGiB) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit capped{ABytes, ABytes};
    setrlimit(RLIMIT_AS, &capped);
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
