// SPDX-License-Identifier: GPL-3.0-or-later
// Signals between the library's objects: thread-safe, emitted over a snapshot
// of the slots (slots may connect and disconnect while it runs), with a
// signal-wide blocked flag under which no slot is called.
#pragma once

#include <atomic>
#include <utility>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

namespace korvex::hw {

using Connection = boost::signals2::connection;
using ScopedConnection = boost::signals2::scoped_connection;

template <typename Signature>
class Signal;

template <typename... Args>
class Signal<void(Args...)> {
 public:
  using SlotType = typename boost::signals2::signal<void(Args...)>::slot_type;

  // Takes a callable or a SlotType (which can track weak pointers).
  // Boost.Function moves a small callable by copying its whole buffer, which GCC's flow
  // analysis takes for a read of unset bytes once the move is inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  template <typename Slot>
  Connection connect(Slot&& slot) {
    return signal_.connect(std::forward<Slot>(slot));
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  void emit(Args... args) {
    if (!blocked_.load()) signal_(args...);
  }

  void setBlocked(bool blocked) { blocked_.store(blocked); }
  bool isBlocked() const { return blocked_.load(); }
  void disconnectAll() { signal_.disconnect_all_slots(); }
  bool empty() const { return signal_.empty(); }

 private:
  boost::signals2::signal<void(Args...)> signal_;
  std::atomic<bool> blocked_{false};
};

}  // namespace korvex::hw
