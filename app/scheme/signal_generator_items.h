#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interface items both classic generators show, in one order. The scheme's source and the
// data-fed block differ only in a few limits, the modulation choice and the fine steps of the
// source's controls.

#include <cstdint>

class TKxInterfaceItemListObject;
class TPublishedObject;

struct TSignalGeneratorItemLimits {
  double amplitudeMin;
  double sampleFrequencyMin;
  int64_t dataLengthMax;
  bool modulationMode;  // the "ModulationMode" item after "Symmetry"
  bool stepAttributes;  // fixed steps for phase and symmetry, 1-2-5 steps for the record
};

// Registers the items and hides "Resolution"; the caller enables the shape items afterwards.
void RegisterSignalGeneratorItems(TKxInterfaceItemListObject& items, TPublishedObject* generator,
                                  const TSignalGeneratorItemLimits& limits);
