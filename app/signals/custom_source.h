#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base class of every producer in the signal-flow graph: instrument channels, generator and
// file sources, and the outputs of processing blocks. It describes the data it delivers, keeps a
// display range with optional snapping to standard ranges and a colour with four modes, lists
// the sinks it feeds and performs the source half of the connection handshake. Every property
// change raises the change flag that names it.

#include "signals/custom_signal.h"
#include "signals/events/multicast_event.h"
#include "signals/source_sink.h"

#include <functional>
#include <vector>

class TSampleCodeRuns;

class TCustomSource : public TCustomSignal, public virtual ISourceInternal {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B4D0B0D4-5697-41C5-A0CA-2DCD17A62570}");
  static constexpr const char* kClassName = "TCustomSource";

  explicit TCustomSource(IInterface* controller);
  TFourChars GetChunkTypeID() override { return "SRC "; }
  const TPublishedClass* PublishedClass() const override;

  // Description of the data.
  double GetSampleFrequency() override { return FSampleFrequency; }
  virtual void SetSampleFrequency(double value);
  double GetBinsPerHz() override { return FBinsPerHz; }
  virtual void SetBinsPerHz(double value);
  int64_t GetDataSize() override { return FDataSize; }
  virtual void SetDataSize(int64_t value);
  int64_t GetPreSamples() override { return FPreSamples; }
  void SetPreSamples(int64_t value);
  int64_t GetPostSamples() override { return GetDataSize() - GetPreSamples(); }
  double GetStartVal() override { return FStartVal; }
  void SetStartVal(double value);
  uint32_t GetResolution() override { return FResolution; }
  void SetResolution(uint32_t value);
  TDomain GetDomain() override { return FDomain; }
  void SetDomain(TDomain value) { FDomain = value; }
  QString GetDomainUnit() override { return FDomainUnit; }
  void SetDomainUnit(const QString& value);
  double GetDateTime() override { return FDateTime; }
  void SetDateTime(double value) { FDateTime = value; }
  // The time stamp for new data; instrument channels give their last measurement time.
  virtual double GetNewDateTime() { return 0; }
  int32_t GetDataDistribution() override { return FDataDistribution; }
  void SetDataDistribution(int32_t value) { FDataDistribution = value; }
  uint32_t GetDataTypeSI() override { return FDataTypeSI; }
  // Refused while any sink is connected.
  void SetDataTypeSI(uint32_t value);
  // The data type as a variant type code.
  uint16_t GetDataType() const;
  void SetDataType(uint16_t varType);
  // The raw sample buffer of DataSize samples of DataTypeSI that storage loads into, and saves
  // from where the source gives no codes; none in this class.
  virtual void* GetDataPointer() { return nullptr; }
  // The stored codes of the samples GetDataPointer gives, for readers that go through them in
  // blocks without that buffer (a source may build it on demand from a record it holds as
  // codes); false, as here, when GetDataPointer is the only way.
  virtual bool GetSampleCodeRuns(TSampleCodeRuns&) { return false; }
  uint32_t GetDataProtectionKind() override { return FDataProtectionKind; }
  void SetDataProtectionKind(uint32_t value) { FDataProtectionKind = value; }

  // Units: a program-set unit is also the new default; a user-chosen one locks.
  QString GetUnit() override { return FUnit; }
  void SetUnit(const QString& unit) override { SetUnitEx(unit, false); }
  virtual void SetUnitEx(const QString& unit, bool force);
  // Interface of this area; no caller in the program yet.
  QString GetUnitDefault() const { return FUnitDefault; }
  void SetUnitDefault(const QString& unit);
  bool GetUnitLocked() override { return FUnitLocked; }
  void SetUnitLocked(bool value) override;
  QString GetUnitUI() const;
  void SetUnitUI(const QString& text);
  QString GetUnitUIDefault() const;

  // Display range: the requested one and the effective one derived from it.
  double GetMinVal() override { return FBounds.rLow; }
  double GetMaxVal() override { return FBounds.rHigh; }
  TBounds GetBounds() const { return FBounds; }
  // Interface of this area; no caller in the program yet.
  void SetMinVal(double value) { SetMinMaxVal(value, FBounds.rHigh, false); }
  // Interface of this area; no caller in the program yet.
  void SetMaxVal(double value) { SetMinMaxVal(FBounds.rLow, value, false); }
  // Ignored while the range is fixed, unless forced.
  virtual void SetMinMaxVal(double low, double high, bool force);
  // The user's choice: fixes the range and switches snapping off.
  void SetOutputRange(const TBounds& range);
  bool GetOutputRangeFixed() const { return FOutputRangeFixed; }
  void SetOutputRangeFixed(bool value);
  bool GetOutputRangeSnapToStd() const { return FOutputRangeSnapToStd; }
  void SetOutputRangeSnapToStd(bool value);

  // Colour: -1 is no own colour.
  TColor GetColor() override { return FColor; }
  void SetColor(TColor value) override;
  TColorMode GetColorMode() const { return FColorMode; }
  virtual void SetColorMode(TColorMode value);
  // -1 auto, -2 as source, -3 variant of source, otherwise the user's colour.
  TColor GetColorAndColorMode() const;
  void SetColorAndColorMode(TColor value);
  // The values the colour editor offers first: -1 for a source; outputs add -2 and -3.
  const std::vector<int32_t>& GetColorAndColorModes() const { return FColorAndColorModeStdValues; }
  // The own colour, else the one colour of the lines fed (-4 for several, -1 for none).
  TColor GetCurrentColor() const { return FCurrentColor; }
  void LineChanged() override { UpdateCurrentColor(); }

  // Copies the properties named by the change bits in mask; returns the bits left to
  // descendants (mask and $F7FFFF00).
  virtual uint32_t CopySourceProperties(ISource* source, uint32_t mask);
  // New data gets the time stamp for new data (a loaded, stamped record keeps its own).
  void Changed(uint32_t changes) override;

  // Connections.
  ComPtr<ISink> GetSink(int32_t index) override;
  int32_t GetSinkCount() override { return int32_t(FSinks.size()); }
  int32_t GetMaxSinkCount() override { return FMaxSinkCount; }
  void SetMaxSinkCount(int32_t value) { FMaxSinkCount = value; }
  bool Compatible(ISink*) override { return true; }
  uint32_t ConnectSink(ISink* sink) override;
  uint32_t DisconnectSink(ISink* sink) override;
  uint32_t DisconnectSinks() override;
  void DisconnectAllSinks() { DisconnectSinks(); }
  // Lets the user tick the sinks to disconnect.
  void DisconnectSinksDialog();
  void HideNotify() override;

  std::function<void(TCustomSource* sender)> OnConnectSink;
  std::function<void(TCustomSource* sender)> OnDisconnectedSink;
  TMultiCastEvent<ISource*> SinksChangedEvent;

  // Snapping of a range end to the standard ranges 1, 2, 4, 8 times a power of ten; infinite and
  // NaN ends stay as they are.
  static double Snap(double x);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  // The description, and the samples where the source holds them, in the source's own chunk.
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  virtual void SinkConnected();
  virtual void SinkDisconnected();
  void UpdateCurrentColor();
  // For sources whose type follows their own data: stored whatever sinks are connected.
  void StoreDataTypeSI(uint32_t value) { FDataTypeSI = value; }
  bool FMultiConnect = true;
  std::vector<int32_t> FColorAndColorModeStdValues{-1};

 private:
  void UpdateOutputRange();
  bool SaveSamples(TIFFStream* iff, PChunkItem chunk);
  bool LoadSamples(TIFFStream* iff, PChunkItem chunk);
  void SinksStateChanged(const std::function<void(TCustomSource*)>& event);

  bool FIsConnecting = false;
  bool FIsDisconnecting = false;
  std::vector<ComPtr<ISink>> FSinks;
  int32_t FMaxSinkCount = 0;
  int64_t FDataSize = 0;
  TDomain FDomain = dmTime;
  double FStartVal = 0;
  double FDateTime = 0;
  int64_t FPreSamples = 0;
  TColor FColor = -1;
  TColorMode FColorMode = cmAuto;
  TColor FCurrentColor = -1;
  double FSampleFrequency = 10000;
  double FBinsPerHz = 0;
  QString FUnit;
  QString FDomainUnit;
  QString FUnitDefault;
  bool FUnitLocked = false;
  TBounds FBounds{-200, 200};
  TBounds FBoundsOriginal{0, 0};
  bool FUpdatingOutputRange = false;
  bool FOutputRangeFixed = false;
  bool FOutputRangeSnapToStd = false;
  uint32_t FResolution = 16;
  int32_t FDataDistribution = 0;
  uint32_t FDataTypeSI = 0;
  uint32_t FDataProtectionKind = 0;
};
