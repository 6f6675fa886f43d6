#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base class of every consumer in the signal-flow graph: graphs, meters, value tables, data
// writers and the input side of every processing block. It keeps the ordered list of its
// sources, enforces how many and which it accepts, performs the sink half of the connection
// handshake, and turns the change notices of its sources into calls of its own hooks.

#include "signals/custom_signal.h"
#include "signals/events/multicast_event.h"
#include "signals/events/source_events.h"
#include "signals/sink_input.h"
#include "signals/source_sink.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomSink : public TCustomSignal, public virtual ISink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9FD10C34-8C1A-46CB-A79D-440F2FCBA64B}");
  static constexpr const char* kClassName = "TCustomSink";

  explicit TCustomSink(IInterface* controller);
  TFourChars GetChunkTypeID() override { return "SINK"; }
  const TPublishedClass* PublishedClass() const override;

  uint32_t GetSupportedDataTypesSI() override { return FSupportedDataTypesSI; }
  void SetSupportedDataTypesSI(uint32_t value) { FSupportedDataTypesSI = value; }
  ComPtr<ISource> GetSource(int32_t index) override;
  int32_t GetSourceCount() override { return int32_t(FSources.size()); }
  int32_t IndexOfSource(ISource* source) const;
  int32_t GetMaxSourceCount() override { return FMaxSourceCount; }
  // Above 0: disconnects the last sources while more are connected.
  void SetMaxSourceCount(int32_t value);
  // One input per connectable position: MaxSourceCount, or one more than the sources when unlimited.
  ComPtr<ISinkInput> GetInput(int32_t index) override;
  int32_t GetInputCount() override { return int32_t(FInputs.size()); }
  bool GetDeleteOnNoSources() override { return FDeleteOnNoSources; }
  void SetDeleteOnNoSources(bool value) override { FDeleteOnNoSources = value; }
  bool MultiConnect() const { return FMultiConnect; }
  void SetMultiConnect(bool value) { FMultiConnect = value; }

  bool Compatible(ISource* source) override;
  uint32_t ConnectSource(ISource* source) override;
  uint32_t ReconnectSource(int32_t index, ISource* source) override;
  uint32_t DisconnectSource(ISource* source) override;
  uint32_t DisconnectSourceByIndex(int32_t index) override;
  uint32_t DisconnectSources() override;
  void DisconnectAllSources() { DisconnectSources(); }
  // Lets the user tick the sources to disconnect.
  void DisconnectSourcesDialog();
  bool IsInput(ISource* source, bool onlyDirect) override;
  TColor GetInputColor(int32_t index) override;
  // Empty here; descendants name their input positions.
  virtual QString GetInputName(int32_t index, int32_t nDepth, TNameFlags options) { return QString(); }

  // The object name followed by "( " and the names of the sources " )", one level less deep.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomSignal::GetName(); }
  virtual QString GetSourcesName(int32_t nDepth, TNameFlags options);
  void HideNotify() override;

  std::function<void(TCustomSink* sender)> OnConnectSource;
  std::function<void(TCustomSink* sender, int32_t index)> OnDisconnectingSource;
  std::function<void(TCustomSink* sender)> OnDisconnectedSource;
  TMultiCastEvent<ISink*> SourcesChangedEvent;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  virtual void SourceConnected();
  virtual void DisconnectingSource(int32_t index);
  virtual void SourceDisconnected();
  virtual void SourceChanging(void* sender, IInterface* source) {}
  virtual void SourcesChanging(void* sender) {}
  virtual void DoSourceChanged(void* sender, IInterface* source, uint32_t changes);
  virtual void SourcesChanged(void* sender) {}
  // A plain sink passes on only the general change of a source.
  virtual void SourceChanged(ISource* source, uint32_t changes) { Changed(changes & change::General); }
  TSourceEventsMultiSink& EventSink() { return *FEventSink; }
  // Exchanges two connected sources in the order of the inputs and fires the sources-changed event.
  void ExchangeSources(int32_t a, int32_t b);

  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void SourcesStateChanged(const std::function<void(TCustomSink*)>& event);
  void UpdateInputs();
  void ClearInputs();
  void UpdateDialogVisibility();

  std::unique_ptr<TSourceEventsMultiSink> FEventSink;
  std::vector<ComPtr<ISource>> FSources;
  std::vector<ComPtr<TCustomSinkInput>> FInputs;
  int32_t FMaxSourceCount = 1;
  bool FDeleteOnNoSources = false;
  uint32_t FSupportedDataTypesSI = 0;
  bool FMultiConnect = false;
  bool FIsConnecting = false;
  bool FIsDisconnecting = false;
};
