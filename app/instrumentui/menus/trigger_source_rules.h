#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger source entries: which entry stands for the present source masks and used trigger
// inputs, and which masks and used flags an entry writes. Entry numbers: 0..63 one source, 100
// none, 101 all channels AND, 102 all channels OR, 103 all sources AND, 104 all sources OR,
// 200 + n trigger input n, -1 a mix that only the advanced source page shows.

#include <cstdint>
#include <optional>
#include <vector>

class ITrigger;

struct TTriggerSourceState {
  std::optional<int64_t> sourceOR, sourceAND;  // empty when unreadable
  int64_t sources = 0;
  bool hasInputs = false;
  std::vector<bool> inputsUsed;
};

// Empty when neither mask can be read.
std::optional<int64_t> CurrentTriggerSourceEntry(const TTriggerSourceState& state);

struct TTriggerSourceWrites {
  std::optional<int64_t> sourceOR, sourceAND;  // written OR first; empty ones stay
  std::vector<bool> inputsUsed;                // one per input; empty: inputs stay
};

// currentOR and currentAND matter for the trigger input entries only.
TTriggerSourceWrites TriggerSourceWritesOf(int64_t entry, int32_t inputCount, bool hasInputs, int64_t currentOR,
                                           int64_t currentAND);

// Reads and writes the trigger's next settings (and its inputs'), holding their changes until
// all writes are done, also when one fails.
std::optional<int64_t> CurrentTriggerSourceEntry(ITrigger* trigger);
void WriteTriggerSource(ITrigger* trigger, int64_t entry);
void ShowAdvancedTriggerSource(ITrigger* trigger);
