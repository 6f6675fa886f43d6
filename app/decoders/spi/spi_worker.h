#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One SPI data line (MOSI or MISO) with its clock to words: the line is sampled at the clock
// edges of the SPI mode and the bits are grouped into words. Without a chip-select input, words
// are counted from the first sampled bit of every processed part.

#include "decoders/serial/serial_types.h"
#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"
#include "workers/worker_base.h"

class TWorkerSynchronousDataDecoder;
class TWorkerBitsToWord;

class TWorkerSPI : public TKXDataWorkerMISO, public TPublishedObject, public IStagedDecoder, public ILeadingSamples {
 public:
  TWorkerSPI();
  ~TWorkerSPI() override;
  const TPublishedClass* PublishedClass() const override;
  // The stage that groups the bits into words, which carries the bit order and word size.
  TWorkerBitsToWord* WordBuilder() const { return FWorkerBitsToWord.get(); }

  double LevelClock() const { return Level(0); }
  double LevelData() const { return Level(1); }
  double HysteresisClock() const { return Hysteresis(0); }
  double HysteresisData() const { return Hysteresis(1); }
  void SetLevelClock(double value) { SetLevel(0, value); }
  void SetLevelData(double value) { SetLevel(1, value); }
  void SetHysteresisClock(double value) { SetHysteresis(0, value); }
  void SetHysteresisData(double value) { SetHysteresis(1, value); }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  void SetAutoDetectLevels(bool value);
  uint8_t Mode() const { return FMode; }
  void SetMode(uint8_t value);  // values above 3 are ignored
  TBitOrder BitOrder() const;
  void SetBitOrder(TBitOrder value);
  int32_t WordSize() const;
  void SetWordSize(int32_t value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

  // Both lines' edges on a common index base, levels found as Process finds them; then the words
  // of the data line sampled at the clock edges.
  TKXDataList PrepareLines(const TKXDataList& ALines) override;
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override;

  // A line's levels (0 clock, 1 data), as Process would find them in a first part of its leading
  // samples.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;

 private:
  double Level(int32_t AIndex) const;
  double Hysteresis(int32_t AIndex) const;
  void SetLevel(int32_t AIndex, double value);
  void SetHysteresis(int32_t AIndex, double value);
  void SetLevelAndHysteresis(int32_t AIndex, double ALevel, double AHysteresis);
  void DetectLevels(const TKXDataPtr (&ALines)[2]);
  void DetectLineLevelsOf(int32_t ALine, const TKXDataPtr& AData);
  TKXDataPtr WordsOf(const TKXDataPtr& ABits);

  ComPtr<TWorkerSynchronousDataDecoder> FWorkerSynchronousDataDecoder;
  ComPtr<TWorkerBitsToWord> FWorkerBitsToWord;
  bool FAutoDetectLevels = true;
  TSettledDetection FLevels[2];
  uint8_t FMode = 0;
};
