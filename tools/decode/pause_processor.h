#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One step of a spin that waits for another thread: it lets a sibling hyperthread run meanwhile.

#include <thread>

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}
