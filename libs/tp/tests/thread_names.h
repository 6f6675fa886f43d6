// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the threads of this process, as the kernel reports them.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline std::vector<std::string> worker_thread_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("tp-work-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A joined thread can linger in /proc for a moment after join returns.
inline bool worker_threads_gone() {
  for (int tries = 0; tries < 200; ++tries) {
    if (worker_thread_names().empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
