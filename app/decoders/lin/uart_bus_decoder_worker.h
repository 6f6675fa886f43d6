#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A bus decoder over a UART line (LIN, DMX512): the UART decoder chain turns the signal into
// words, a bus assembler turns the words into frames. Invert is the negation of the UART chain's:
// the bus lines are idle high, which the UART chain calls inverted.

#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"
#include "workers/worker_base.h"

class TWorkerSerialDecoder;

class TWorkerUARTBusDecoder : public TKXDataWorkerSISO,
                              public TPublishedObject,
                              public IStagedDecoder,
                              public ILeadingSamples {
 public:
  ~TWorkerUARTBusDecoder() override;
  // The four level settings; the bus decoders extend it.
  const TPublishedClass* PublishedClass() const override;

  TWorkerSerialDecoder* SerialDecoder() const { return FWorkerSerialDecoder.get(); }

  double Level() const;
  double Hysteresis() const;
  bool AutoDetectLevels() const;
  bool Invert() const;
  void SetLevel(double value);
  void SetHysteresis(double value);
  void SetAutoDetectLevels(bool value);
  void SetInvert(bool value);
  void SetLevels(double ALevel, double AHysteresis, bool AInvert);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

  // The UART chain's stages; the frames of its words come with the second.
  TKXDataList PrepareLines(const TKXDataList& ALines) override;
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override;
  // The UART chain's.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  explicit TWorkerUARTBusDecoder(ComPtr<TKXDataWorkerSISO> AAssembler);
  void DoProcess() override;

  ComPtr<TWorkerSerialDecoder> FWorkerSerialDecoder;
  ComPtr<TKXDataWorkerSISO> FAssembler;
};
