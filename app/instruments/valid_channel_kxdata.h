#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel of a data-holding instrument: it holds its latest measurement as one data set,
// an empty set on the instrument's base whenever it has nothing to show, a float copy built on
// demand for readers of doubles, and rescales held data when probe gain, offset or unit change.
// New data pass auto ranging and the probe's scaling and reach the sinks in one notification.

#include "instruments/valid_channel.h"

#include <vector>

class TValidHWKXData;

class TValidChannelKXData : public TValidChannel, public virtual ISource2Internal {
 public:
  TValidChannelKXData(TValidHWKXData* owner, int32_t nChan);

  TValidHWKXData* OwnerKXData() const;
  // An instrument delivers a measurement (bIsEmpty False) or the empty set (True).
  void SetNewData(TKXDataPtr AData, bool bIsEmpty);
  TKXDataPtr GetData() override { return FData; }
  // A data set given from outside (a loaded measurement) replaces the held one.
  void SetData(const TKXDataPtr& Value) override;
  void ClearData() override;
  TKXDataPtr CreateEmptyData();
  void ApplyLoadedData();
  // Gives the copy's memory back: clearing alone would keep it.
  void DropFloatCopy() { FDataArray = std::vector<double>(); }
  // Whether memory of a float copy is held.
  bool HasFloatCopy() const { return FDataArray.capacity() != 0; }
  double GetNewDateTime() override { return GetDateTime(); }
  void* GetDataPointer() override;
  bool GetSampleCodeRuns(TSampleCodeRuns& ARuns) override;

  virtual void CheckAutoRange(const TKXDataPtr& AData);
  virtual bool GetIsRangeMaxReachable();
  // The raw codes of the channel's range at a level: lowest, zero and highest.
  virtual void GetDataRawValueRange(TSettingsGroupEx ALevel, int64_t* AMin, int64_t* AZero, int64_t* AMax) = 0;

  void ProbeGainChanged(double gain) override;
  void ProbeOffsetChanged(double offset) override;
  void SetUnitEx(const QString& unit, bool force) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void ConnectEvents() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // The unit of data made at a level: the locked unit, else the coupling's.
  QString DataUnit(TSettingsGroupEx level);
  // Range at a level rounded to nano units, as data are scaled with it.
  double RangeAt(TSettingsGroupEx level);
  // The ascending ranges of the unit of the channel's coupling at a level.
  const QList<int64_t>& RangesAt(TSettingsGroupEx level);

 private:
  bool HoldsCompleteBlock();
  void ApplyAutoRange(const QList<int64_t>& ranges, int32_t index);

  TKXDataPtr FData;
  double FLastValue = 0;
  std::vector<double> FDataArray;
  TKXDataPtr FLoadedData;
};
