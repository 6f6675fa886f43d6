// SPDX-License-Identifier: GPL-3.0-or-later
// What discovery may do on its own: announcements arrive many times a second
// and may name any host, so reconnects to one server back off after each
// failed attempt, and only so many servers are added by discovery at all.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace korvex::hw {

class DiscoveryThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kFirstWait = std::chrono::seconds(1);
  static constexpr auto kLongestWait = std::chrono::seconds(64);
  static constexpr std::size_t kMostServers = 64;

  // True when an attempt to the server may start now, which is then counted:
  // the next one waits twice as long as the last, up to the longest wait.
  bool tryAttempt(const std::string& url, Clock::time_point now);
  // The server connected: its next attempt may start at once.
  void connected(const std::string& url);
  // True when discovery may add one more server, which is then counted;
  // servers that left the list (isListed false) no longer count.
  bool tryAdd(const std::string& url, const std::function<bool(const std::string&)>& isListed);

 private:
  struct Backoff {
    Clock::time_point notBefore;
    Clock::duration wait = kFirstWait;
  };

  std::mutex lock_;
  std::map<std::string, Backoff> backoffs_;
  std::set<std::string> added_;
};

}  // namespace korvex::hw
