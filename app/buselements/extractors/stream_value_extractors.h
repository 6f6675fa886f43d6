#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value extractors of word streams: a value spans several UART or SPI words, so a small
// machine finds the frame (after a break, after an address word, or where a word pattern
// occurs), collects its words and gives the value on the word that completes the selection.
// The machine carries over from run to run, so frames split across parts are still found.

#include "buselements/extractors/match_data_expression.h"
#include "buselements/extractors/sliding_buffer.h"
#include "buselements/extractors/stream_value_extractor_types.h"
#include "processing/extractors/basic_value_extractor.h"

#include <bitset>

enum TWorkerUARTValueExtractorState : uint8_t {
  uvesIdle,
  uvesWaitOnBreak,
  uvesCheckingAddress,
  uvesMatching,
  uvesWaitOnMatch,
  uvesPrepareWaitOnEnoughData,
  uvesWaitOnEnoughData
};
enum TWorkerSPIValueExtractorState : uint8_t {
  svesIdle,
  svesWaitOnCS,
  svesBeginMatching,
  svesMatching,
  svesWaitOnMatch,
  svesPrepareWaitOnEnoughData,
  svesWaitOnEnoughData
};

// The frame's words once its start is found; shared by both machines.
template <class T>
class TStreamFrameWords {
 public:
  TSlidingBuffer<T> FBuffer;
  int32_t FMatched = 0;
  int64_t FMatchPos = 0;

  void Restart() {
    FBuffer.Reset();
    FMatchPos = 0;
    FMatched = 0;
  }
  // A word that cannot start the pattern while no candidate is held: only its number is taken.
  void PassOver() {
    FBuffer.Pop(1);
    FMatchPos = FBuffer.GetLow();
    FMatched = 0;
  }
  // Pushes a word and looks for the pattern; drops the words before the candidate.
  bool PushAndSearch(ICompiledMatchDataExpression* AExpression, const T& AWord);
  TTriState PushAndMatch(ICompiledMatchDataExpression* AExpression, const T& AWord);
  // Word 1 is the first held word; drops the words below AFirst; whether AFirst..ALast are held.
  bool Prepare(int64_t AFirst, int64_t ALast);
  // Adds a word of the frame; whether the selection up to ALast is complete.
  bool Collect(const T& AWord, int64_t AFirst, int64_t ALast);
};

class TWorkerUARTValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerUARTValueExtractor();
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;
  TBitsToExtracts GetBitsToExtracts() const override;
  void InvalidateCache() override;

  TUARTFilter GetFilter() const { return FFilter; }
  void SetFilter(TUARTFilter AValue);
  const QString& GetMatchExpression() const { return FMatchExpression; }
  // An expression that does not compile raises its error and leaves the previous one in force.
  void SetMatchExpression(const QString& AValue);
  uint8_t GetAddress() const { return FAddress; }
  void SetAddress(uint8_t AValue);

 protected:
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  void UpdatePatternStarts();

  TUARTFilter FFilter = uartfAfterBreak;
  QString FMatchExpression;
  ComPtr<ICompiledMatchDataExpression> FCompiledMatchExpression;
  std::bitset<512> FPatternStarts;  // the word values that may start a match
  uint8_t FAddress = 0;
  TWorkerUARTValueExtractorState FState = uvesIdle;
  TStreamFrameWords<uint16_t> FWords;
};

class TWorkerSPIValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  TWorkerSPIValueExtractor();
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;
  TBitsToExtracts GetBitsToExtracts() const override;
  void InvalidateCache() override;

  TSPIFilter GetFilter() const { return FFilter; }
  void SetFilter(TSPIFilter AValue);
  TSPIFilters GetFilters() const;
  const QString& GetMatchExpression() const { return FMatchExpression; }
  void SetMatchExpression(const QString& AValue);

 protected:
  void BeginExtraction(const void* AFirstElement) override;
  bool StoreValue(const void* AElement, void* ADest) override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;

 private:
  bool UsesChipSelect() const { return FFilter == spifCS || FFilter == spifCSMatch; }

  TSPIFilter FFilter = spifNone;
  QString FMatchExpression;
  ComPtr<ICompiledMatchDataExpression> FCompiledMatchExpression;
  TWorkerSPIValueExtractorState FState = svesIdle;
  TStreamFrameWords<uint64_t> FWords;
  bool FRunReadable = true;  // the run's word width could be taken
};
