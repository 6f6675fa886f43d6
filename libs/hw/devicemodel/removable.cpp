/*
 * Emits the removed and destroyed signals and cuts observed connections on destruction.
 */
#include "devicemodel/removable.h"

#include <utility>

namespace korvex::hw {

void Removable::setRemoved() {
  if (removed_.exchange(true)) return;
  removedSignal_.emit();
}

void Removable::emitRemoved() { removedSignal_.emit(); }

Removable::~Removable() {
  destroyed_.emit();
  removedSignal_.disconnectAll();
  destroyed_.disconnectAll();
}

void SignalObserver::observe(Connection connection) {
  std::lock_guard lock(mutex_);
  connections_.emplace_back(std::move(connection));
}

SignalObserver::~SignalObserver() {
  // Outlives the lock below, so the swapped-out connections are cut only after the mutex is
  // released.
  std::vector<ScopedConnection> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
}

}  // namespace korvex::hw
