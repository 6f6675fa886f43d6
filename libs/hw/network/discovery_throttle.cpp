/*
 * Keeps a backoff per server address and a capped set of added servers, both under one lock. A
 * successful connection erases the backoff, so waiting starts over from the first step.
 */
#include "network/discovery_throttle.h"

#include <algorithm>

namespace korvex::hw {

bool DiscoveryThrottle::tryAttempt(const std::string& url, Clock::time_point now) {
  std::lock_guard guard(lock_);
  const auto [found, first] = backoffs_.try_emplace(url);
  Backoff& backoff = found->second;
  if (!first && now < backoff.notBefore) return false;
  // Attempts made as early as allowed start at 0, 1, 3 and 7 seconds.
  backoff.notBefore = now + backoff.wait;
  backoff.wait = std::min<Clock::duration>(backoff.wait * 2, kLongestWait);
  return true;
}

void DiscoveryThrottle::connected(const std::string& url) {
  std::lock_guard guard(lock_);
  backoffs_.erase(url);
}

bool DiscoveryThrottle::tryAdd(const std::string& url, const std::function<bool(const std::string&)>& isListed) {
  std::lock_guard guard(lock_);
  if (added_.size() >= kMostServers) {
    // Pruning waits until the set is full. isListed runs with lock_ held, so it must not call back
    // into this object.
    std::erase_if(added_, [&](const std::string& known) { return !isListed(known); });
    std::erase_if(backoffs_, [&](const auto& entry) { return !isListed(entry.first); });
  }
  if (added_.size() >= kMostServers) return false;
  added_.insert(url);
  return true;
}

}  // namespace korvex::hw
