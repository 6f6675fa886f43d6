#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The element value extractor: stands in for the bus value extractor the user picks, offering
// only those that read the element type of the connected data. The wrapped extractor carries
// all settings; the choice itself is found again from its class when a graph is loaded.

#include "decoders/wrapper/custom_wrapper_io.h"

#include <vector>

struct TKxElementTypeInfo;

class TIOElementValueExtractor : public TCustomWrapperMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D968BBB8-3319-4F77-A42C-9BFCEFF8F188}");
  static constexpr const char* kClassName = "TIOElementValueExtractor";

  explicit TIOElementValueExtractor(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOElementValueExtractor>(); }
  const TPublishedClass* PublishedClass() const override;

  // The registry index of the wrapped class, -1 for none.
  int32_t GetElementIndex() const { return FElementIndex; }
  void SetElementIndex(int32_t AValue);
  const std::vector<int32_t>& ElementIndexes() const { return FElementIndexes; }
  const std::vector<int32_t>& AllElementIndexes() const { return FAllElementIndexes; }
  // With an alias wanted and none of its own: the wrapped extractor's alias.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomWrapperMIMO::GetName(); }

 protected:
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void Changed(uint32_t changes) override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void WrappedChanged(IInterface* ASource, uint32_t AChanges) override;

 private:
  void UpdateElementIndexes();

  int32_t FElementIndex = -1;
  std::vector<int32_t> FAllElementIndexes;
  std::vector<QString> FAllElementNames;
  std::vector<int32_t> FElementIndexes;
  const TKxElementTypeInfo* FCurrentElementTypeInfo = nullptr;
};
