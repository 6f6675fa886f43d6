#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Shifts a time signal along its time axis by a skew in seconds or in samples, to line up
// channels that probes or cables delay differently. The samples pass unchanged; only the start
// value moves, later for a positive skew.

#include "analysis/shaping/shaping_types.h"
#include "processing/selfcomputing/classic_block.h"

class TIODeskew : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D7CBFA8D-CF5C-4EA4-AD05-98A252C61C6E}");
  static constexpr const char* kClassName = "TIODeskew";

  explicit TIODeskew(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIODeskew>(); }
  const TPublishedClass* PublishedClass() const override;

  TIODeskewMode Mode() const { return FMode; }
  // With a source that has a sample rate, the skew is converted so that the shift stays.
  void SetMode(TIODeskewMode value);
  // Interface of this area; no caller in the program yet.
  double Skew() const { return FSkew; }
  void SetSkew(double value);
  QString SkewUnit() const;
  int32_t SkewDecimalCount();

  bool Compatible(ISource* source) override;

 protected:
  void CreateObjects() override;
  void SourceConnected() override { ConnectClassicSource(); }
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  // The source's sample rate when it is above 0 and finite, else 0.
  double SourceRate();
  void ShiftStart();

  TIODeskewMode FMode = IODeskewMode_Time;
  double FSkew = 0;
};
