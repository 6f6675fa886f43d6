#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of blocks that fold the records of one source into one buffer of results: it counts
// the records (CurrentCount of Count), can stop after Count, starts over when the source's timing
// or size changes, shows the count as its status and keeps the buffer the size of the records.
// Descendants fold one record in through NewData, called after the record is counted.

#include "processing/selfcomputing/classic_block.h"

class TCustomSaverMIMO : public TBufferedMIMO {
 public:
  explicit TCustomSaverMIMO(IInterface* controller);
  const TPublishedClass* PublishedClass() const override;

  QString Status() const { return FStatus; }
  uint32_t Count() const { return FCount; }
  // Limited to 1 .. 100000; a lower count cuts CurrentCount.
  void SetCount(uint32_t value);
  uint32_t CurrentCount() const { return FCurrentCount; }
  void SetCurrentCount(uint32_t value);
  bool StopAfterCount() const { return FStopAfterCount; }
  void SetStopAfterCount(bool value);
  // Interface of this area; no caller in the program yet.
  bool OnlyExpand() const { return FOnlyExpand; }
  void SetOnlyExpand(bool value);
  bool AcceptsData() const { return FAcceptData; }
  // Zeroes the results, takes the source's size and range, and counts from 0 again.
  virtual void Clear();

 protected:
  void CreateObjects() override;
  virtual void NewData(ISource* source) = 0;
  // The next block starts the results afresh.
  void RestartBeforeNextBlock() { FResetBeforeNewData = true; }
  // True from the start of loading until the block has loaded.
  bool IsLoading() const { return FLoading; }
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UpdateStatus();
  // Keeps the output's range while the held results lie outside the source's new one.
  bool ResultsOutside(ISource* source);

  bool FDataLoaded = false;
  bool FLoadSourceDataOnConnect = false;
  uint32_t FSavedChanges = 0;
  bool FAcceptData = true;
  bool FOnlyExpand = false;
  QString FStatus;
  uint32_t FCount = 0;
  uint32_t FCurrentCount = 0;
  bool FStopAfterCount = false;
  bool FResetBeforeNewData = true;
  bool FLoading = false;
};
