#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sources of the signal graph whose data is a data set handed to them from outside, with the
// bridge that still serves sinks reading the older sample buffer; TSrcArbitrary shows a
// generator's arbitrary waveform in the generator display's preview.

#include "signals/custom_source.h"
#include "workers/bridges/source2.h"

#include <vector>

class TKXDataSourceBase : public TCustomSource, public virtual ISource2Internal {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8E74F8A8-B0AC-46D0-813E-E4586956CA02}");
  static constexpr const char* kClassName = "TKXDataSourceBase";

  explicit TKXDataSourceBase(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKXDataSourceBase>(); }

  TKXDataPtr GetData() override { return FData; }
  // Stores the set and reports new data with its part flags; the set already held reports
  // nothing.
  void SetData(const TKXDataPtr& Value) override;
  void ClearData() override { SetData(nullptr); }
  // The set with the source's locked unit and fixed range applied; none changes nothing.
  void AssignData(TKXDataPtr Value);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // The stored data set is restored; a chunk without one keeps the data held before.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TKXDataPtr FData;
};

// Keeps the held data in line with a forced value range or unit.
class TKXDataSource0 : public TKXDataSourceBase {
 public:
  using TKXDataSourceBase::TKXDataSourceBase;
  void SetMinMaxVal(double low, double high, bool force) override;
  void SetUnitEx(const QString& unit, bool force) override;

 private:
  bool HoldsWholeData();
};

// Also offers the set as the source's Float64 sample buffer, built on demand.
class TKXDataSourceDual : public TKXDataSource0 {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5194D6C7-0DBD-406B-947D-603A82B68A6A}");
  static constexpr const char* kClassName = "TKXDataSourceDual";

  using TKXDataSource0::TKXDataSource0;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKXDataSourceDual>(); }
  void SetData(const TKXDataPtr& Value) override;
  void* GetDataPointer() override;
  bool GetSampleCodeRuns(TSampleCodeRuns& ARuns) override;
  double GetNewDateTime() override { return GetDateTime(); }

 private:
  double FLastValue = 0;
  std::vector<double> FDataArray;
};

class TKXDataSource : public TKXDataSourceDual {
 public:
  using TKXDataSourceDual::TKXDataSourceDual;
};

// The source of the generator display's preview graph.
class TSrcArbitrary : public TKXDataSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E737A72-AB07-4D81-A1B8-5A8E13807D8D}");
  static constexpr const char* kClassName = "TSrcArbitrary";

  explicit TSrcArbitrary(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSrcArbitrary>(); }
};
