#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// System calls that a test makes fail, or stops until it lets them go on, in the thread that
// saves, as a full medium, a file system without unnamed files or a killed process would have
// them: a seccomp filter on the calling thread and the threads it starts afterwards. Threads
// started before it are not filtered, so one of them can answer the stops.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct TCallRule {
  long Call;        // the system call's number
  uint32_t Action;  // kStops, or Fails(error)
};
inline constexpr uint32_t kStops = SECCOMP_RET_USER_NOTIF;
inline constexpr uint32_t Fails(int error) { return SECCOMP_RET_ERRNO | uint32_t(error); }

// Installs the rules; with refuseUnnamed the kernel refuses unnamed temporary files (O_TMPFILE)
// with EOPNOTSUPP, as a file system without them does. The listener's descriptor where a rule
// stops calls, 0 where none does, -1 where the kernel takes no such filter.
inline int FilterSystemCalls(const std::vector<TCallRule>& rules, bool refuseUnnamed) {
  constexpr uint32_t kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;
  const auto jump = [](size_t from, size_t to) { return uint8_t(to - from - 1); };
  // The rules' answers follow the allowing one, in the rules' order.
  const size_t allow = 1 + rules.size() + (refuseUnnamed ? 4 : 0);
  std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (size_t i = 0; i < rules.size(); ++i)
    filter.push_back(
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(rules[i].Call), jump(filter.size(), allow + 1 + i), 0));
  if (refuseUnnamed) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, jump(filter.size(), allow)));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));  // the flags' low half
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, jump(filter.size(), allow)));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  bool stops = false;
  for (const TCallRule& rule : rules) {
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, rule.Action));
    stops = stops || rule.Action == kStops;
  }
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  const long result =
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, stops ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0, &program);
  return result < 0 ? -1 : int(result);
}

// The next stopped call, waiting for it; false once the listener has nothing more to wait for.
inline bool NextStop(int listener, seccomp_notif& stop) {
  stop = {};
  return ::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &stop) == 0;
}

// Lets the stopped call go on.
inline void LetGoOn(int listener, const seccomp_notif& stop) {
  seccomp_notif_resp goOn{};
  goOn.id = stop.id;
  goOn.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &goOn);
}
