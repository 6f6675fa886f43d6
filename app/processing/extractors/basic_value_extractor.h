#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value extractor whose extractor and converter the user chooses from the offered lists;
// it publishes the extraction settings (Endianness only where a per-bus extractor publishes it).

#include "processing/extractors/value_extractor_ex.h"

class TCustomWorkerBasicValueExtractor : public TCustomWorkerValueExtractorEx {
 public:
  const TPublishedClass* PublishedClass() const override;

  using TCustomWorkerValueExtractorEx::SetConverter;
  using TCustomWorkerValueExtractorEx::SetExtractor;
  // The choices offered; a per-bus extractor may narrow them.
  virtual TCustomValueExtractors GetExtractors() const;
  virtual TBitsToExtracts GetBitsToExtracts() const;
  virtual TCustomValueConverters GetConverters() const;

 protected:
  TCustomWorkerBasicValueExtractor();
};
