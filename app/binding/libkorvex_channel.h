#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel of a hardware-library instrument: named after its member in a combined
// instrument, answering the raw value range and reachability of its range maximum from the
// library, which the data download needs, and on demo devices offering and storing the
// simulated signal of the channel.

#include "binding/libkorvex_demo_signals.h"
#include "instruments/valid_channel_kxdata.h"

class IFGSettings;
class TLibKorvexHW;

class TLibKorvexChannel : public TValidChannelKXData {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{A241A443-04C7-466C-B2D8-FA2BFF1FCB6D}");

  TLibKorvexChannel(TLibKorvexHW* owner, int32_t nChan);
  QUuid ClassGUID() const override { return kClassGUID; }
  const TPublishedClass* PublishedClass() const override;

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

  // ---- demo devices: the library holds the values; each read asks it ----
  bool IsDemo() const;
  bool DemoHasAmplitude() const;
  bool DemoHasFrequency() const;
  bool DemoHasOffset() const;
  bool DemoHasSymmetry() const;
  bool DemoHasPhase() const;
  bool DemoHasNoiseEnabled() const;
  // hwdsDemoGenerator while the channel follows the demo generator.
  TLibKorvexHWDemoSignal DemoSignal() const;
  // hwdsDemoGenerator is taken only by the first channel while a demo generator is assigned.
  void SetDemoSignal(TLibKorvexHWDemoSignal value);
  // The signals offered now: the library's, and the demo generator on the first channel while
  // one is assigned.
  uint32_t DemoSignals() const;
  // The instrument's demo generator came or went.
  void GeneratorAvailabilityChanged(bool available);
  // Takes the generator's signal while the channel follows it.
  void ApplyGeneratorSettings(IFGSettings& settings);
  double DemoAmplitude() const;
  void SetDemoAmplitude(double value);
  double DemoFrequency() const;
  void SetDemoFrequency(double value);
  double DemoOffset() const;
  void SetDemoOffset(double value);
  double DemoSymmetry() const;
  void SetDemoSymmetry(double value);
  double DemoPhase() const;
  void SetDemoPhase(double value);
  bool DemoNoiseEnabled() const;
  void SetDemoNoiseEnabled(bool value);
  // Shows the items of the parameters the current signal has, in one change notice.
  void UpdateDemoItems();
  static QString DemoItemName(const char* property);

 protected:
  void CreateObjects() override;
  void InitObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  uint16_t ChannelIndex() const { return uint16_t(const_cast<TLibKorvexChannel*>(this)->GetChannelNr()); }
  void RegisterDemoItems();
  void SetDemoItemVisible(const QString& itemName, bool visible);
  // Calls the library's setter and reports the item when the value in effect changed.
  void SetDemoValue(const char* property, double old, double now);
  bool LoadDemoSettings(TIFFStream* AIFF, PChunkItem AChunk);
  bool LoadLegacyDemoSettings(TIFFStream* AIFF, PChunkItem AChunk);
  TLibKorvexHWDemoSignal LibraryDemoSignal() const;
  void SetLibraryDemoSignal(TLibKorvexHWDemoSignal value);
  void SetFollowsGenerator(bool value);
  bool HasDemoGenerator() const;

  QString FNamePostFix;
  bool FFollowsGenerator = false;
  // Stored as following: taken up when a demo generator comes.
  bool FFollowGeneratorWanted = false;
};
