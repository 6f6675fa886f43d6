#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The unit constants come from the text table, which test binaries do not load: a test that
// reads units gives them their English texts for its lifetime.

#include "objectmodel/values/unit_constants.h"

#include <utility>
#include <vector>

class TUnitTextsForTests {
 public:
  TUnitTextsForTests() {
    for (auto& [unit, text] : FTexts) std::swap(*unit, text);
  }
  ~TUnitTextsForTests() {
    for (auto& [unit, text] : FTexts) std::swap(*unit, text);
  }
  TUnitTextsForTests(const TUnitTextsForTests&) = delete;
  TUnitTextsForTests& operator=(const TUnitTextsForTests&) = delete;

 private:
  std::vector<std::pair<QString*, QString>> FTexts{
      {&UnitVolt, "V"}, {&UnitSecond, "s"}, {&UnitHertz, "Hz"}, {&UnitSample, "Sa"}, {&UnitNewton, "N"}};
};
