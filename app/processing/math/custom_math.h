#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of arithmetic blocks that combine up to 32 Float64 sources sample by sample, each
// source entering with one of two operations. The base finds the master source (the highest
// rate), the span all sources cover, the master's samples inside it and the output's size, start,
// pre-samples and resolution; the subclass combines the samples (Calculate).

#include "signals/custom_mimo.h"
#include "signals/signal_interfaces.h"

#include <vector>

class TCustomMath : public TCustomMIMO, public virtual ICustomMath {
 public:
  void SetOperationMask(uint32_t AValue) override;
  uint32_t GetOperationMask() override { return FOperationMask; }
  // One operation character per input: up to the highest set bit or the last source.
  QString GetMask() const;
  // Raises EKXUIPropertyInvalidValue for a character that is neither operation.
  void SetMask(const QString& AValue);

  QString GetInputName(int32_t index, int32_t nDepth, TNameFlags options) override;
  bool Compatible(ISource* source) override;
  int64_t GetOutputDataSize(TCustomOutput* output) override { return int64_t(FData.size()); }
  bool SetOutputDataSize(TCustomOutput* output, int64_t size) override;
  void* GetOutputDataPointer(TCustomOutput* output) override { return FData.empty() ? nullptr : FData.data(); }
  const TPublishedClass* PublishedClass() const override;

  int32_t MasterSource() const { return FMasterSource; }
  double HMinVal() const { return FHMinVal; }
  double HMaxVal() const { return FHMaxVal; }
  int64_t DataMin() const { return FDataMin; }
  int64_t DataMax() const { return FDataMax; }

 protected:
  explicit TCustomMath(IInterface* controller);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;

  // What tells one arithmetic block from another: the characters of its two operations, its
  // picture, texts and help topic.
  struct TMathBlockIdentity {
    QChar operations[2];
    int32_t imageIndex;
    uint32_t nameId, descriptionId;
    int32_t helpContext;
  };
  // Takes the identity and makes the block's one output, its range and unit items shown.
  void SetUpMathBlock(const TMathBlockIdentity& identity);

  virtual void MaskChanged();
  // Brings the output's description up to date for the collected changes; true when they held
  // any of the description bits ($EE).
  virtual bool Compute(uint32_t& AFlags);
  // Fills FData: one value per master sample from FDataMin to FDataMax.
  virtual void Calculate() = 0;

  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceDisconnected() override;
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  QChar FOperationChars[2] = {u'+', u'-'};
  uint32_t FOperationMask = 0;
  TDomain FDomain = dmTime;
  double FHMinVal = 0;
  double FHMaxVal = 0;
  int64_t FDataMin = 0;
  int64_t FDataMax = 0;
  std::vector<double> FData;
  int32_t FMasterSource = 0;
  double FMasterSourceFreq = 0;
  double FMasterSourceBin = 0;

 private:
  bool IsValidMask(const QString& AText) const;
  uint32_t StringToMask(const QString& AText) const;
  bool ComputeSpan(uint32_t& AFlags, bool ARecompute);
  bool FSpanFailed = false;  // the last span could not be computed: the result is zeroed
};
