#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chart recorder of the signal graph: it gathers the successive blocks of one time-domain
// source into one long buffer in the source's raw sample type. The buffer fills from the left or
// keeps the newest sample at the right end; when it is full it scrolls, stops, flushes, wraps
// round, or is saved as a numbered object file listed in a recording index (".kxidx").

#include "signals/custom_mimo.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"

#include <vector>

class TPositionOutput;

class TIODataCollector : public TCustomMIMO,
                         public virtual IDataCollectorCrop,
                         public virtual ILoadable,
                         public virtual IDataCollector {
 public:
  static constexpr QUuid kClassGUID = class_guids::IODataCollector;
  static constexpr const char* kClassName = "TIODataCollector";
  static constexpr int64_t kDataSizeMaxScrolling = 1000000;
  static constexpr int64_t kDataSizeMax = 50000000;

  explicit TIODataCollector(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIODataCollector>(); }
  const TPublishedClass* PublishedClass() const override;

  bool Compatible(ISource* source) override;

  int64_t GetOutputDataSize(TCustomOutput* output) override;
  bool SetOutputDataSize(TCustomOutput* output, int64_t size) override;
  void* GetOutputDataPointer(TCustomOutput* output) override;

  // IDataCollectorCrop
  void Crop(double ABegin, double AEnd) override;
  // ILoadable
  int64_t GetCapacity() override;
  void SetDataSize(int64_t ASamples) override;
  void Clear() override;
  void LoadDataArray(const void* pData, uint32_t dwType, uint32_t dwCount, uint32_t dwFromSample, double rMinRange,
                     double rMaxRange) override;
  // IDataCollector
  int64_t GetSamplesInBuffer() override { return FSamplesInBuf; }
  TDataCollectorFillMode GetFillMode() override { return FFillMode; }
  TDataCollectorFullOption GetFullOption() override { return FFullOption; }
  bool GetWrapped() override { return FWrapped; }

  int64_t DataSize() const { return FDataSize; }
  void SetFillMode(TDataCollectorFillMode mode);
  void SetFullOption(TDataCollectorFullOption option);
  int64_t DataSizeMax() const;
  // Interface of this area; no caller in the program yet.
  const std::vector<int32_t>& DataSizes();
  // Interface of this area; no caller in the program yet.
  TDataCollectorFullOptions FullOptions() const { return FFullOptions; }
  bool Empty() const { return FEmpty; }
  bool AcceptsData() const { return FAcceptData; }
  int32_t ElementSize() const { return FElementSize; }
  const std::vector<uint8_t>& Buffer() const { return FData; }
  uint32_t SaveToDiskCounter() const { return FSaveToDiskCounter; }
  // Writes the buffer as the next numbered file of the recording and updates the index.
  void SaveToDisk();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TPositionOutput* Output() const;
  void NewData(ISource* source);
  // SaveToDisk inside a change handler: a failure is shown once per recording, then logged.
  void SaveToDiskReporting();
  uint32_t ClearBuffer(int64_t count);
  void FillZeroLevel(int64_t from, int64_t count);
  void ResizeBuffer(int64_t samples);
  void SetSamplesInBuf(int64_t samples);
  void ShiftOutputStart(ISource* source, int64_t shift);
  void MoveSamples(int64_t to, int64_t from, int64_t count);
  void CopyIn(int64_t to, const uint8_t* src, int64_t count);
  uint8_t* At(int64_t sample) { return FData.data() + sample * FElementSize; }

  std::vector<uint8_t> FData;
  int32_t FElementSize = 0;
  int64_t FDataSize = 0;
  bool FSaving = false;
  std::vector<int32_t> FDataSizes;
  uint32_t FSavedChanges = 0;
  bool FAcceptData = true;
  int64_t FSamplesInBuf = 0;
  TDataCollectorFillMode FFillMode = fmLeftToRight;
  TDataCollectorFullOption FFullOption = foContinue;
  TDataCollectorFullOptions FFullOptions = 0;
  bool FEmpty = true;
  bool FWrapped = false;
  uint32_t FSaveToDiskCounter = 0;
  bool FSaveErrorShown = false;
};
