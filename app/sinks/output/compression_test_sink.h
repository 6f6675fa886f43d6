#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The compression test: rates the cylinders of an engine from one signal that shows one peak and
// the following valley per cylinder. The signal is low-pass filtered twice; the peaks and valleys
// after the first second give an amplitude and a time figure per cylinder and their average,
// shown as bar rows in the sink's own window.

#include "signals/custom_sink.h"
#include "workers/bridges/source_data_cache.h"

#include <memory>

class TCompressionTestWindow;
class TWorkerFilter;

class TSinkCompressionTest : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8CBD559E-B43F-4BB1-81A6-E298DD9C92B0}");
  static constexpr const char* kClassName = "TSinkCompressionTest";
  static constexpr uint32_t kDefaultCylinderCount = 4;

  explicit TSinkCompressionTest(IInterface* controller);
  ~TSinkCompressionTest() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkCompressionTest>(); }
  const TPublishedClass* PublishedClass() const override;

  bool Compatible(ISource* source) override;
  void Changed(uint32_t dwSetting) override;

  // Interface of this area; no caller in the program yet.
  uint32_t CylinderCount() const { return FCylinderCount; }
  // Clamped to 2 .. 24; a new count recomputes.
  void SetCylinderCount(uint32_t AValue);
  // Null once the window was closed.
  TCompressionTestWindow* Window() const { return FForm; }
  // Filters the source's data and shows the three result rows (zeros when there is no result).
  void UpdateResults();

 protected:
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void FreeWindow();
  void UnRegisterWindowItems();
  void PretendSourceChange(uint32_t changes);

  std::unique_ptr<TSourceDataBaseCache> FWorkAroundCache;
  ComPtr<TWorkerFilter> FFilter1st, FFilter2nd;
  TCompressionTestWindow* FForm = nullptr;  // owned; cleared when the window goes
  uint32_t FCylinderCount = 0;
  TKXDataPtr FEmptyData;
};
