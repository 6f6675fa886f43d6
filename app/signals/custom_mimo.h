#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base class of the processing blocks: a sink that owns a list of outputs, each a source
// other sinks connect to. It maps sources to outputs (all to all, or one to one), passes the
// sources' changes on, names the outputs after the block and its sources, disconnects or deletes
// itself when its sources or sinks go, and stores its outputs as nested chunks of its own.

#include "signals/custom_sink.h"

#include <vector>

class TCustomBaseOutput;
class TCustomOutput;

enum TMimoMode : uint8_t { mmAllToAll, mmOneToOne, mmCustom };

class TCustomMIMO : public TCustomSink, public virtual IMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B0ECA69B-D458-4708-9C81-895F24627239}");
  static constexpr const char* kClassName = "TCustomMIMO";

  explicit TCustomMIMO(IInterface* controller);
  TFourChars GetChunkTypeID() override { return "MIMO"; }
  const TPublishedClass* PublishedClass() const override;

  // Output callbacks, bound by AddOutput; descendants answer for their buffers.
  virtual int64_t GetOutputDataSize(TCustomOutput* output) { return 0; }
  virtual bool SetOutputDataSize(TCustomOutput* output, int64_t size) { return false; }
  virtual void* GetOutputDataPointer(TCustomOutput* output) { return nullptr; }
  // The time stamp of the first source: outputs carry the time of the data they came from.
  virtual double GetOutputNewDateTime(TCustomOutput* output);

  ComPtr<ISource> GetOutput(int32_t index) override;
  virtual TCustomBaseOutput* GetOutputObj(int32_t index) const;
  int32_t GetOutputCount() override { return int32_t(FOutputs.size()); }
  int32_t IndexOfOutput(ISource* output) override;
  virtual void DeleteOutput(int32_t index);
  // Adds an output of the class (made by create with this block as controller).
  TCustomBaseOutput* InsertOutput(TCustomBaseOutput* output, int32_t index = -1);
  TCustomOutput* AddOutput(uint32_t dataTypeSI, int32_t index = -1);

  QString GetOutputName(ISource* output, int32_t nDepth, TNameFlags options) override;
  bool GetIsOutputCountVariable() override { return FIsOutputCountVariable; }
  bool GetHaveOutputsOwnName() override { return GetOutputCount() > 1 || FIsOutputCountVariable; }
  bool GetDisconnectOnNoSources() override { return FDisconnectOnNoSources; }
  void SetDisconnectOnNoSources(bool value) override { FDisconnectOnNoSources = value; }
  bool GetDisconnectOnNoSink() override { return FDisconnectOnNoSink; }
  void SetDisconnectOnNoSink(bool value) override { FDisconnectOnNoSink = value; }
  bool GetDeleteOnNoSink() override { return FDeleteOnNoSink; }
  void SetDeleteOnNoSink(bool value) override { FDeleteOnNoSink = value; }
  bool IsNameTransparent() const { return FIsNameTransparent; }
  void SetIsNameTransparent(bool value) { FIsNameTransparent = value; }
  TMimoMode Mode() const { return FMode; }

  // Disconnects the sinks of every output, last first; the first failure is returned.
  virtual uint32_t DisconnectSinks();
  void DisconnectAllSinks() { DisconnectSinks(); }

  void HideNotify() override;
  void Changed(uint32_t changes) override;
  void SetAlias(const QString& value) override;
  bool Compatible(ISource* source) override;
  uint32_t ReconnectSource(int32_t index, ISource* source) override;
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  QString GetSourcesName(int32_t nDepth, TNameFlags options) override {
    return GetSourcesNameOf(nullptr, nDepth, options);
  }

 protected:
  ~TCustomMIMO() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void InitObjects() override;
  void ConnectEvents() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanging(void* sender, IInterface* source) override;
  void SourcesChanging(void* sender) override;
  void DoSourceChanged(void* sender, IInterface* source, uint32_t changes) override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  QString GetSourcesNameOf(ISource* output, int32_t nDepth, TNameFlags options);

  TMimoMode FMode = mmAllToAll;
  bool FCopyDataDistribution = true;
  bool FIsOutputCountVariable = false;

 private:
  void OutputSinkDisconnected();
  template <class F>
  void ForEachOutput(F&& f) const;

  bool FDisconnectOnNoSources = false;
  bool FDisconnectOnNoSink = false;
  bool FDeleteOnNoSink = false;
  bool FIsNameTransparent = false;
  bool FReconnecting = false;
  std::vector<TCustomBaseOutput*> FOutputs;  // owned
};
