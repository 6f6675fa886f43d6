// SPDX-License-Identifier: GPL-3.0-or-later
// The removed state and the removed and destroyed signals that every object
// of the library shares, whether an application handle can address it or not.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "devicemodel/signal.h"

namespace korvex::hw {

class Removable {
 public:
  Removable() = default;
  Removable(const Removable&) = delete;
  Removable& operator=(const Removable&) = delete;

  bool isRemoved() const { return removed_.load(); }
  // Marks removed once; only that first call emits the removed signal.
  void setRemoved();
  // Emits the removed signal again without touching the flag.
  void emitRemoved();

  Signal<void()>& destroyedSignal() { return destroyed_; }
  Signal<void()>& removedSignal() { return removedSignal_; }

 protected:
  // Emits the destroyed signal, then cuts every slot of both signals.
  virtual ~Removable();

 private:
  Signal<void()> destroyed_;
  Signal<void()> removedSignal_;
  // Read late by other threads: an atomic, so they see it without a lock.
  std::atomic<bool> removed_{false};
};

// An object that the application addresses through a handle; it lives in a
// shared pointer and can hand out further shared pointers to itself.
class AbstractRefCountObject : public std::enable_shared_from_this<AbstractRefCountObject>, public Removable {
 public:
  ~AbstractRefCountObject() override = default;
};

// Keeps the connections an object made to other objects' signals and cuts
// them when the object goes.
class SignalObserver {
 public:
  void observe(Connection connection);

 protected:
  SignalObserver() = default;
  ~SignalObserver();

 private:
  std::mutex mutex_;
  std::vector<ScopedConnection> connections_;
};

// A hardware object: removed and destroyed signals, and the connections it
// observes, which are cut after its destroyed signal has gone out.
class Object : public SignalObserver, public Removable {
 public:
  ~Object() override = default;
};

}  // namespace korvex::hw
