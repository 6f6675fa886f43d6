#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Extracts one J1939 parameter from the CAN frames of its parameter group, and records which
// groups occurred so that the chooser can offer them first.

#include "buselements/extractors/field_info_extractor.h"

#include <bitset>
#include <memory>
#include <vector>

// The J1939 value extractor reads CAN frames only.
bool IsJ1939ValueExtractorInputType(const TKxElementTypeInfo* AInputElementTypeInfo);

class TWorkerJ1939ValueExtractor : public TCustomWorkerFieldInfoValueExtractor {
 public:
  TWorkerJ1939ValueExtractor();
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  uint32_t PGN() const { return FPGN; }
  void SetPGN(uint32_t AValue);
  // The group numbers seen, ascending, as they stand in the identifiers.
  std::vector<uint32_t> CollectedPGNs() const;

 protected:
  void DoProcess() override;
  bool StoreValue(const void* AElement, void* ADest) override;

 private:
  uint32_t FPGN = 0;
  std::unique_ptr<std::bitset<262144>> FCollectedPGNs;
};
