#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A processing block that stands in for an inner block chosen at run time. Its sources feed the
// inner block through private sources, the inner block's outputs reach its own outputs through
// private sinks, the inner block's items show among its own (its own win on equal names), and
// the inner block is stored inside its chunk as a nested "RIFF"/"MIMO" container.

#include "signals/custom_mimo.h"

#include <functional>
#include <memory>
#include <vector>

class TKXDataOutput;
class TKXDataOutputBase;
class TSourceEventsSingleSink;

// The private sink behind one published output: what its source delivers goes to the output.
class TInternalOutputSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B7E2C41-93AD-4F08-8C6B-2E1D7A94F350}");
  static constexpr const char* kClassName = "TInternalOutputSink";

  explicit TInternalOutputSink(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TInternalOutputSink>(); }
  void SetOutput(TKXDataOutputBase* AOutput) { FOutput = AOutput; }

 protected:
  void SourceChanged(ISource* source, uint32_t changes) override;

 private:
  TKXDataOutputBase* FOutput = nullptr;  // not counted; nil once the wrapper let go of this sink
};

class TCustomWrapperIO : public TCustomMIMO {
 public:
  using TOutputFactory = std::function<TCustomBaseOutput*(TCustomMIMO* owner)>;

  explicit TCustomWrapperIO(IInterface* controller);
  // Makes the block publish exactly ACount outputs, each with its private sink.
  void SetOutputCount(int32_t ACount);
  void DeleteOutput(int32_t index) override;
  void HideNotify() override;
  int32_t InternalInputSourceCount() const { return int32_t(FInternalInputSources.size()); }
  int32_t InternalOutputSinkCount() const { return int32_t(FInternalOutputSinks.size()); }

 protected:
  ~TCustomWrapperIO() override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  virtual void AddInternalInputSource();
  void ReleaseInternalOutputSinks();

  TOutputFactory FOutputClass;  // makes the outputs for inner outputs; a descendant may replace it
  std::vector<ComPtr<TInternalOutputSink>> FInternalOutputSinks;
  std::vector<ComPtr<TKXDataOutput>> FInternalInputSources;
};

class TCustomWrapperMIMO : public TCustomWrapperIO {
 public:
  // The change bit of a replaced inner block.
  static constexpr uint32_t kWrappedReplaced = 0x00800000;

  explicit TCustomWrapperMIMO(IInterface* controller);
  // Replaces the inner block: the old one is torn down before the new one is wired in.
  void ConnectWrapped(const ComPtr<IMIMO>& AWrapped);
  const ComPtr<IMIMO>& Wrapped() const { return FWrapped; }
  void HideNotify() override;

 protected:
  ~TCustomWrapperMIMO() override;
  void AddInternalInputSource() override;
  // The inner block's changes; a descendant passes on what it needs.
  virtual void WrappedChanged(IInterface* ASource, uint32_t AChanges) {}
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void ReleaseWrapped();

  ComPtr<IMIMO> FWrapped;
  std::vector<ComPtr<IKxInterfaceItem>> FWrappedInterfaceItems;
  std::unique_ptr<TSourceEventsSingleSink> FEventSink;
};
