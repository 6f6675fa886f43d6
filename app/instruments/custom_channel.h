#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The root of every oscilloscope channel: a source of the signal graph that belongs to one
// instrument and reaches its settings through current and next channel settings, like the
// instrument's. It adds what only a measuring input has: ranges, coupling, bandwidth, input
// type, Earthlock threshold, auto-range bounds, a probe (a named gain and offset with a unit,
// a preset or typed), its connector icon in its colour, and enabling by the sinks it feeds.

#include "signals/custom_source.h"
#include "signals/settings/instrument_interfaces.h"
#include "workers/bridges/source2.h"
#include "workers/bridges/source_data_cache.h"

#include <vector>

class TCustomHW;

class TCustomChannel : public TCustomSource,
                       public virtual IProbeGainWorkAround,
                       public virtual ISource2,
                       public virtual IContainedObject,
                       public virtual IChannel {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6287A053-5838-4EF0-8DF5-3EC0FBDBD369}");
  // The automatic-saving sink neither enables nor keeps enabled a channel.
  static constexpr QUuid kSinkAutoDiskClassGUID = KxGuid("{24A0D302-D91C-4A8E-9DEF-AE15A9E47240}");

  // Registers the channel with the instrument at position channelNr.
  TCustomChannel(TCustomHW* parentHW, int32_t channelNr);
  const TPublishedClass* PublishedClass() const override;

  // ICurNext
  ComPtr<ISettings> GetCurrent() override;
  ComPtr<ISettings> GetNext() override;
  ComPtr<ISettings> GetCurNext(int32_t index) override;
  // IChannel
  ComPtr<IChannelSettings> GetCurrentChannelSettings() override { return GetChannelSettingsByIndex(0); }
  ComPtr<IChannelSettings> GetNextChannelSettings() override { return GetChannelSettingsByIndex(1); }
  ComPtr<IChannelSettings> GetChannelSettingsByIndex(int32_t index) override;
  ComPtr<IInstrument> GetInstrument() override;
  int32_t GetChannelNr() override { return FChannelNr; }
  TConnectorKind GetConnectorKind() override { return FConnectorKind; }
  bool GetIsDifferential() override { return FIsDifferential; }
  // IProbeGainWorkAround (gain also through IChannel)
  bool GetProbeGainEnabled() override;
  double GetProbeGain() override { return FProbeGain; }
  // A gain of 0 or one that is not finite is refused.
  void SetProbeGain(double gain) override;
  void AddProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) override;
  void RemoveProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) override;
  // ISource2
  TKXDataPtr GetData() override;
  // IContainedObject (also ISignal's)
  ComPtr<IInterface> GetContainer() override { return TCustomSource::GetContainer(); }

  // Null once the instrument has gone while the channel was still held.
  TCustomHW* Instrument() const { return FParentHW; }
  // Told by the instrument as it is freed: a sink, a graph or a window may hold the channel
  // beyond it, and must then find no instrument rather than a freed one.
  void InstrumentGone();
  TChannelSettingsEx* CurrentSettings() const { return FCurrentSettings; }
  TChannelSettings* NextSettings() const { return FNextSettings; }
  // False when that settings object does not exist. Volt ranges are scaled by the probe gain;
  // resistance ranges start at 0.
  bool GetRangeBounds(int32_t curNext, double& min, double& max);
  void SetConnectorKind(TConnectorKind value);
  // Interface of this area; no caller in the program yet.
  bool ShowProbeGain() const { return FShowProbeGain; }
  void SetShowProbeGain(bool value) { FShowProbeGain = value; }
  // -1 takes the colour of the channel number from the instrument's pool; the icon follows.
  void SetColor(TColor value) override;
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomSource::GetName(); }
  double GetSampleFrequency() override;
  uint32_t GetResolution() override;
  double GetNewDateTime() override;
  bool Compatible(ISink* sink) override;
  void Changed(uint32_t changes) override;
  void HoldAllChanges(bool fireChanging) override;
  void ReleaseAllChanges() override;

  // Probe: a preset name chooses gain, offset and unit; any other name is kept as typed and
  // locks the unit.
  const QString& Probe() const { return FProbe; }
  void SetProbe(const QString& name);
  double ProbeOffset() const { return FProbeOffset; }
  void SetProbeOffset(double offset);
  double AutoRangeMin() const { return FAutoRangeMin; }
  void SetAutoRangeMin(double value);
  double AutoRangeMax() const { return FAutoRangeMax; }
  void SetAutoRangeMax(double value);
  // The unit as the user types it; empty resets it.
  void SetUnitUI(const QString& text);
  bool UnitUIIsResettable();
  void Clear() { ClearData(); }
  // What the probe held before its last change, for rescaling data measured with it.
  double ProbeGainPrevious() const { return FProbeGainPrevious; }
  double ProbeOffsetPrevious() const { return FProbeOffsetPrevious; }
  bool ProbeOffsetChangedByProbeGain() const { return FProbeOffsetChangedByProbeGain; }

  virtual void ProbeGainChanged(double gain);
  virtual void ProbeOffsetChanged(double offset);
  // Told of changes of the current settings as they are reported, also while held.
  virtual void CurrentSettingsChanged(TSettingMask mask);
  virtual void UpdateMinMaxVal();
  virtual void SetChannelNr(int32_t channelNr);
  virtual TSettingMask NativeSupportsCurrent(uint32_t selector);
  virtual TSettingMask NativeSupportsNext(uint32_t selector);
  // Supports of settings the instrument does not keep: the masks themselves.
  virtual TSettingMask NativeSupportsExtra(uint32_t selector);
  virtual HRESULT GetCurrentValue(TSettingIndex setting, int64_t& value);
  virtual HRESULT PutCurrentValue(TSettingIndex setting, int64_t value);
  virtual HRESULT GetNextValue(TSettingIndex setting, int64_t& value);
  virtual HRESULT PutNextValue(TSettingIndex setting, int64_t value);
  // Whether a stored channel container holds measurement data.
  virtual bool ChunkHasData(TIFFStream* AIFF, PChunkItem chunk);
  virtual void NextSettingsChanged(TSettingMask mask);
  // Fills the samples with the zero level of their type and reports new data.
  virtual void ClearData();

  // Run by the instrument when it initialises, for the channels it made before.
  void InitObjects() override;
  void ConnectEvents() override;

 protected:
  ~TCustomChannel() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void Initialize() override;
  void CreateObjects() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void BeforeSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void SinkConnected() override;
  void SinkDisconnected() override;

  bool FIsDifferential = false;
  std::vector<double> FEarthlockThresholds;
  double FEarthlockThresholdMin = 0;
  double FEarthlockThresholdMax = 0;

 private:
  void NextSettingsChanging(TCustomSettings* sender);
  void SetProbeGainValue(double gain);
  void SetProbeOffsetValue(double offset);
  void ApplyProbeUnit(const QString& unit);
  void FireProbeGainChanged();
  void UpdateIcon(TColor color);
  // The unit of the next coupling.
  QString CouplingUnit() const;
  // Not a preset while gain and offset are those of "x1" (which has no unit).
  bool IsPlainCustomProbe() const;
  bool SinksOtherThanAutoDisk() const;
  void LoadProbe(TIFFStream* AIFF, PChunkItem AChunk);

  TCustomHW* FParentHW;  // not counted: the instrument owns the channel; null once it has gone
  int32_t FChannelNr;
  TConnectorKind FConnectorKind = ckBNC;
  bool FDisablePending = false;
  TChannelSettingsEx* FCurrentSettings = nullptr;  // aggregated, freed here
  TChannelSettings* FNextSettings = nullptr;
  std::vector<double> FBandwidths;
  std::vector<double> FBandwidthAliasKeyArray;
  std::vector<uint32_t> FBandwidthAliasStringOrIDArray;
  std::vector<double> FRanges;
  double FAutoRangeMin = 0;
  double FAutoRangeMax = 0;
  bool FShowProbeGain = false;
  QString FProbe = QStringLiteral("x1");
  double FProbeGain = 1;
  double FProbeGainPrevious = 1;
  double FProbeOffset = 0;
  double FProbeOffsetPrevious = 0;
  bool FProbeOffsetChangedByProbeGain = false;
  std::vector<TNotifyProbeGainChanged> FOnProbeGainChanged;
  TSourceDataBaseCache FWorkAroundCache;
  TKXDataPtr FKXData;
  bool FIsLastDataStream = false;
  bool FIsLastDataEndStream = false;
};
