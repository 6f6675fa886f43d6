// SPDX-License-Identifier: GPL-3.0-or-later
// Finds instruments cabled into a chain through their combination interfaces
// and lists each chain as one combined entry; checks at every device-list
// update that the chains of listed entries are still cabled.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "api/combined_device_item.h"
#include "devicemodel/signal.h"

namespace korvex::hw {

class DeviceList;

class OscilloscopeCombiner {
 public:
  // Detects at every change of the list; chains are made by the factory.
  OscilloscopeCombiner(DeviceList& list, CombinedFactory factory);
  ~OscilloscopeCombiner();
  OscilloscopeCombiner(const OscilloscopeCombiner&) = delete;
  OscilloscopeCombiner& operator=(const OscilloscopeCombiner&) = delete;

  // The check of listed chains, then the detection, in one update bracket.
  void updateCombinations();
  void detectNewCombinations();
  void checkExistingCombinations();

 private:
  void buildChain(const CombinedMembers::value_type& start, CombinedMembers& candidates);

  DeviceList& list_;
  const CombinedFactory factory_;
  // Runs from the event loop and from the application's thread must not
  // drive each other's lines.
  std::mutex runMutex_;
  ScopedConnection changedConnection_;
};

// The oscilloscope hardware of every listed entry that has a combination
// interface; returns the count.
size_t collectLinkedOscilloscopes(DeviceList& list, CombinedMembers& linked);

}  // namespace korvex::hw
