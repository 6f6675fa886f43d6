#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs through which a processing block shows each worker result to the signal graph: a
// source whose data is a data set. The base holds the set, raises the change with the set's part
// flags, applies a locked unit and a fixed output range to new data and restores its data from a
// stored chunk; TKXDataOutput re-applies unit and range when they are forced; the dual output
// also offers the set as the Float64 buffer of a source, for sinks that read samples.

#include "workers/bridges/source2.h"

#include <vector>

class TKXDataOutputBase : public TCustomBaseOutput, public virtual ISource2Internal {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{7A90581F-FC2F-44ED-81F4-A207B45332A5}");
  static constexpr const char* kClassName = "TKXDataOutputBase";

  explicit TKXDataOutputBase(TCustomMIMO* mimo) : TCustomBaseOutput(mimo) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKXDataOutputBase>(); }

  TKXDataPtr GetData() override { return FData; }
  // Stores the set and raises new data with its part flags; the set already held changes nothing.
  void SetData(const TKXDataPtr& V) override;
  void ClearData() override { SetData(nullptr); }
  // How a block hands a new result on: with the output's locked unit and fixed range applied.
  // None changes nothing (ClearData empties the output).
  void SetNewData(TKXDataPtr AData);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TKXDataPtr FData;
};

class TKXDataOutput : public TKXDataOutputBase {
 public:
  using TKXDataOutputBase::TKXDataOutputBase;
  // Forced: a held complete block takes the new unit or range at once.
  void SetUnitEx(const QString& unit, bool force) override;
  void SetMinMaxVal(double low, double high, bool force) override;

 private:
  bool HoldsBlock();
};

class TKXDataOutputDual : public TKXDataOutput {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{488D2257-48EC-4610-94C2-687143A8006E}");
  static constexpr const char* kClassName = "TKXDataOutputDual";

  using TKXDataOutput::TKXDataOutput;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKXDataOutputDual>(); }

  void SetData(const TKXDataPtr& V) override;
  // The set's samples as DataSize doubles, built once per set; none while DataSize is not the
  // set's.
  void* GetDataPointer() override;
  // Whether memory of that buffer is held.
  bool HasFloatCopy() const { return FDataArray.capacity() != 0; }
  bool GetSampleCodeRuns(TSampleCodeRuns& ARuns) override;
  double GetNewDateTime() override { return GetDateTime(); }
  bool GetAllowNegativePreSamples() const { return FAllowNegativePreSamples; }
  void SetAllowNegativePreSamples(bool value) { FAllowNegativePreSamples = value; }

 private:
  double FLastValue = 0;
  std::vector<double> FDataArray;
  int64_t FSetDataSize = 0;  // DataSize as the held set gave it
  bool FAllowNegativePreSamples = false;
};
