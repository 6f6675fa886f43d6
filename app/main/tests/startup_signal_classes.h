#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classes the program's start-up lists, moved once into a registry that the cases of this
// binary share and that no other test sees: the start-up queues them once per process.

#include "signals/signal_registry.h"

inline ComPtr<TAvailableSignals> StartUpSignalClasses() {
  static const ComPtr<TAvailableSignals> classes = [] {
    ComPtr<TAvailableSignals> registry(NewObject<TAvailableSignals>());
    TransferRegisteredSignals(*registry);
    return registry;
  }();
  return classes;
}
