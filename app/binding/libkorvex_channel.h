#pragma once
// The channel of a hardware-library instrument: named after its member in a combined
// instrument, and answering the raw value range and reachability of its range maximum from the
// library, which the data download needs.

#include "instruments/valid_channel_kxdata.h"

class TLibKorvexHW;

class TLibKorvexChannel : public TValidChannelKXData {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B7A0E29-7C43-4D8B-9E55-2F1C6A3D8B71}");

  TLibKorvexChannel(TLibKorvexHW* owner, int32_t nChan);
  QUuid ClassGUID() const override { return kClassGUID; }

  uint32_t GetDeviceHandle() const;
  const QString& NamePostFix() const { return FNamePostFix; }
  void SetNamePostFix(const QString& value) { FNamePostFix = value; }
  // With nfPostFix, " [ <member> ]" follows the name of a member's channel.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TValidChannelKXData::GetName(); }

  // The unit of downloaded data: the locked unit, else the current coupling's.
  QString DownloadUnit() { return DataUnit(sgCur); }
  bool GetIsRangeMaxReachable() override;
  // The library's raw codes of the channel's current range; the level is not asked.
  void GetDataRawValueRange(TSettingsGroupEx ALevel, int64_t* AMin, int64_t* AZero, int64_t* AMax) override;

 private:
  QString FNamePostFix;
};
