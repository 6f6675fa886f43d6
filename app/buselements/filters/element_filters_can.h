#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Element filters over CAN frames: by identifier kind, and by J1939 parameter group.

#include "buselements/filters/element_filter.h"

#include <vector>

// Only TCANMessage records pass CheckInput.
class TCustomElementFilterCAN : public TCustomElementFilterSimple {
 protected:
  void CheckInput() override;
};

// One output: the frames whose identifier kind is IDE (error-free ones only with FullCheck).
class TElementFilterCANIDE : public TCustomElementFilterCAN {
 public:
  bool IDE() const { return FIDE; }
  void SetIDE(bool value) { FIDE = value; }
  bool Invert() const { return FInvert; }
  void SetInvert(bool value) { FInvert = value; }

 protected:
  void FilterElements(const void* data, const void* base, int64_t count) override;

 private:
  bool FIDE = false;
  bool FInvert = false;
};

// Output k receives the frames of group PGNs()[k]; a frame goes to the first entry it matches.
class TElementFilterJ1939PGN : public TCustomElementFilterCAN {
 public:
  TElementFilterJ1939PGN() { FOutputCountMax = 2147483647; }
  std::vector<uint32_t>& PGNs() { return FPGNs; }

 protected:
  void FilterElements(const void* data, const void* base, int64_t count) override;

 private:
  std::vector<uint32_t> FPGNs;
};
