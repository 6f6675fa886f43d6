#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The UART decoder chain: level detection with hysteresis, an optional measurement of the baud
// rate from the edges (snapped to a list of standard rates when close to one), and the framing
// of the runs into words. Level and hysteresis can be found from the first data of every stream.
// Not inverted, the high runs of the signal are logical 0 (an RS-232 line); inverted, the low
// runs are (a logic-level line). Until its owner sets the sense (Invert, SetLevels: a preset, a
// stored setting, the user), it is read from the levels of the first data of every stream: a
// line between ground and a positive level is a logic-level line.

#include "decoders/serial/serial_types.h"
#include "decoders/uart/baud_rate_change.h"

#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/side_by_side.h"
#include "workers/staged_decoder.h"
#include "workers/worker_base.h"

#include <memory>
#include <vector>

class TBaudrateWatch;
class TWorkerDetectLevels;
struct TTwoLevels;
class TWorkerBitDuration;
class TWorkerSectionToSerial;
struct TFramingBaudrate;

class TWorkerSerialDecoder : public TKXDataWorkerSISO,
                             public TPublishedObject,
                             public IStagedDecoder,
                             public ILeadingSamples {
 public:
  TWorkerSerialDecoder();
  ~TWorkerSerialDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  double Level() const;
  double Hysteresis() const;
  bool Invert() const;
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  double Baudrate() const;
  bool AutoDetectBaudrate() const { return FAutoDetectBaudrate; }
  bool AutoDetectBaudrateSnap() const { return FAutoDetectBaudrateSnap; }
  uint32_t BreakWidthMin() const;
  uint32_t IdleWidthMin() const;
  uint32_t MarkAfterBreakWidthMin() const;
  uint8_t DataBitCount() const;
  TSerialParityKind ParityKind() const;
  TSerialStopBitKind StopBitKind() const;
  TBitOrder BitOrder() const;
  bool Multidrop() const;

  // Both thresholds are checked before either is written ("Invalid property value!"). Sets the
  // sense, as SetInvert does.
  void SetLevels(double ALevel, double AHysteresis, bool AInvert);
  void SetLevel(double value);
  void SetHysteresis(double value);
  void SetInvert(bool value);
  void SetAutoDetectLevels(bool value);
  void SetBaudrate(double value);  // switches automatic detection off
  void SetAutoDetectBaudrate(bool value);
  void SetAutoDetectBaudrateSnap(bool value);
  void SetAutoBaudrateSnapValues(const std::vector<double>& AValues) { FAutoBaudrateSnapValues = AValues; }
  const std::vector<double>& AutoBaudrateSnapValues() const { return FAutoBaudrateSnapValues; }
  void SetBreakWidthMin(uint32_t value);
  void SetIdleWidthMin(uint32_t value);
  void SetMarkAfterBreakWidthMin(uint32_t value);
  void SetDataBitCount(uint8_t value);
  void SetParityKind(TSerialParityKind value);
  void SetStopBitKind(TSerialStopBitKind value);
  void SetBitOrder(TBitOrder value);
  void SetMultidrop(bool value);
  // false: the parity bit is read and not checked.
  void SetCheckParity(bool value);
  // Whole records (not the parts of a stream) are framed from the start edge at which their words
  // frame best rather than from their first falling edge: for records cut from a running line.
  void SetFindFirstStartEdge(bool value) { FFindFirstStartEdge = value; }
  // The framing of a part's runs in pieces side by side (TWorkerSectionToSerial::SetFramingPieces).
  void SetFramingPieces(int64_t APieceSegments, int64_t ALead, int32_t AThreads, TSideBySide ARun);
  // The scan of a part's samples for their runs in pieces side by side (TWorkerDetectLevels).
  void SetScanPieces(int64_t APieceSamples, int32_t AThreads, TSideBySide ARun);
  // Detection was asked for and the last stream gave no rate that frames its edges: nothing was
  // framed, and the owner should ask for the rate. It holds until detection runs again.
  bool BaudrateNotFound() const { return FBaudrateNotFound; }
  // Detection was asked for and the last stream framed alike at these rates (two or more, lowest
  // first): nothing was framed, as for a rate not found. Empty otherwise.
  const std::vector<double>& AmbiguousBaudrates() const { return FAmbiguousBaudrates; }
  // Detection was asked for, and the rate found stopped framing the last stream's words: where, and
  // the rate found from there on, in order. Where none was found, the words from there on are
  // flagged as in doubt. Empty otherwise; it holds until detection runs again.
  const std::vector<TBaudrateChange>& BaudrateChanges() const { return FBaudrateChanges; }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

  // The line's runs, levels found and applied as Process does; then their words.
  TKXDataList PrepareLines(const TKXDataList& ALines) override;
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override;

  // The line's levels and its sense, as Process would find them in a first part of its leading
  // samples.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;

 private:
  TKXDataPtr FindRuns(const TKXDataPtr& AInput);
  TKXDataPtr FrameRuns(TKXDataPtr ASections);
  void SetBaudrateInternal(double value);
  void ApplyLevels(double ALevel, double AHysteresis, bool AInvert);
  void DetectLevelsOf(const TKXDataPtr& AInput, const TTwoLevels& ALevels);
  void DetectSenseOf(const TTwoLevels& ALevels);
  void DetectFrom(const TKXDataPtr& AInput, bool ALevels, bool ASense);
  bool AwaitsLevelsOnly() const { return FAutoDetectLevels && !FLevels.Settled(); }
  bool AwaitsSense() const { return !FSenseChosen && !FSense.Settled(); }
  double SnappedBaudrate(double rate) const;
  TFramingBaudrate FindBaudrate(const TKXDataPtr& ASections) const;

  ComPtr<TWorkerDetectLevels> FWorkerDetectLevels;
  ComPtr<TWorkerBitDuration> FWorkerBitDuration;
  ComPtr<TWorkerSectionToSerial> FWorkerSectionToSerial;
  std::unique_ptr<TBaudrateWatch> FBaudrateWatch;  // over the rate found
  bool FAutoDetectLevels = false;
  bool FAutoDetectBaudrate = false;
  bool FAutoDetectBaudrateSnap = false;
  TSettledDetection FLevels;
  std::vector<double> FAutoBaudrateSnapValues;
  bool FBaudrateAutoDetected = false;
  bool FBaudrateNotFound = false;
  std::vector<double> FAmbiguousBaudrates;
  std::vector<TBaudrateChange> FBaudrateChanges;
  bool FNoBaudrateInStream = false;  // the stream's words are not framed
  TKXDataPtr FHeldRuns;              // the stream's runs while they frame at no rate
  bool FSenseChosen = false;         // the owner set Invert; it is never detected then
  TSettledDetection FSense;          // read from the data
  bool FFindFirstStartEdge = false;
};
