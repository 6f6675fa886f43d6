#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UART framing: a bit grid of the baud rate laid over the level runs of an asynchronous line,
// restarted at every start edge, turns the runs into words with their parity, stop-bit and
// width errors, and into breaks, marks after break and idle periods. A word still open at the
// end of a part is finished with the next part of the stream.

#include "decoders/serial/serial_types.h"

#include "arrays/records.h"
#include "workers/side_by_side.h"
#include "workers/worker_base.h"

#include <vector>

enum TSerialState : uint8_t { ssIdle = 0, ssBreaked = 1, ssStarted = 2 };

inline constexpr double kLeastSerialBaudrate = 1e-6;

struct TCacheSectionToSerial {
  bool bValid = false;
  bool bStreamFlag = false;
  TSerialState State = ssIdle;
  bool bParityChecked = false;
  bool multidropChecked = false;
  int32_t nBitCount = 0;
  uint16_t data = 0;
  uint16_t flags = 0;
  int64_t nBegin = 0;  // first sample not yet covered by output; the open word's begin
  double dPosition = 0;
  int64_t nPositionStart = 0;
  int64_t nGridBits = 0;  // the bits counted on the grid since nPositionStart, which dPosition spans
  // The record began at space, inside a word or a break whose start edge it does not show: no
  // falling edge is a start edge until the line has been at mark for a stop bit, as a receiver
  // synchronises.
  bool bAwaitingMark = false;
  // The record began at space and the line has shown no mark as long as a word's data bits since,
  // nor a break: its words may be out of step.
  bool bFramingUnconfirmed = false;
  // The next start edge may lie inside a word: it follows a mark shorter than a word's data bits
  // after a stop bit that read space, or while the framing is unconfirmed after the record's start.
  // The word read from it is kept and flagged as one whose start is in doubt; its own stop bits
  // decide whether it has a framing error.
  bool bNextWordInDoubt = false;
  // Where the last segment began: the run that the next change ends.
  int64_t nRunEnter = 0;

  bool operator==(const TCacheSectionToSerial&) const = default;
};

class TWorkerSectionToSerial : public TKXDataWorkerSISO {
 public:
  TWorkerSectionToSerial();
  ~TWorkerSectionToSerial() override;

  // Decodes AInput once with a new worker; null on any error.
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dBaudRate, uint8_t byDataBitCount,
                            uint32_t dwBreakWidthMin, uint32_t dwMarkAfterBreakWidthMin, TSerialParityKind AParity,
                            TSerialStopBitKind AStopBits, bool bInvert);

  // A new framing with this one's settings at ABaudrate, to try the rate on a line's runs.
  ComPtr<TWorkerSectionToSerial> FramingLike(double ABaudrate) const;

  bool Invert() const { return FInvert; }
  double Baudrate() const { return FBaudrate; }
  uint32_t BreakWidthMin() const { return FBreakWidthMin; }
  uint32_t IdleWidthMin() const { return FIdleWidthMin; }
  uint32_t MarkAfterBreakWidthMin() const { return FMarkAfterBreakWidthMin; }
  uint8_t DataBitCount() const { return FDataBitCount; }
  TSerialParityKind ParityKind() const { return FParityKind; }
  TSerialStopBitKind StopBitKind() const { return FStopBitKind; }
  TBitOrder BitOrder() const { return FBitOrder; }
  bool Multidrop() const { return FMultidrop; }
  // false: the parity bit is read and not checked, so words carry no parity validity.
  bool CheckParity() const { return FCheckParity; }

  void SetInvert(bool value);
  // Finite rates from 1e-6 on; others raise "Invalid property value!".
  void SetBaudrate(double value);
  void SetBreakWidthMin(uint32_t value);
  void SetIdleWidthMin(uint32_t value);
  void SetMarkAfterBreakWidthMin(uint32_t value);
  // 5 to 9; others raise "Invalid property value!".
  void SetDataBitCount(uint8_t value);
  void SetParityKind(TSerialParityKind value);
  void SetStopBitKind(TSerialStopBitKind value);
  void SetBitOrder(TBitOrder value);
  void SetMultidrop(bool value);
  void SetCheckParity(bool value);

  // The runs of a part framed in pieces of at least APieceSegments level segments, as many as
  // AThreads, side by side through ARun (none: one after the other): each piece but the first is
  // framed ahead from the state that framing its ALead segments before it gives from an idle
  // line, and kept where that state is the one the pieces before it end in; framed again
  // otherwise. The words are those of one framing in order. APieceSegments 0: one framing.
  void SetFramingPieces(int64_t APieceSegments, int64_t ALead, int32_t AThreads, TSideBySide ARun);
  // Pieces framed ahead whose state was not the one before them, since the worker was made.
  int64_t PiecesFramedAgain() const { return FPiecesFramedAgain; }

 private:
  struct TSegmentCarry {
    bool Held = false;  // the segment that reached the end of the last part
    int64_t Begin = 0;
    int64_t Enter = 0;
    bool Level = false;
    double BitsPerSample = 0;  // of the part it was held in
  };

 public:
  // Where the framing of a stream stands between two of its parts: returned to, the parts after
  // it are framed again, at another rate from one of their samples, as if they came first then.
  class TFramingPlace {
    friend class TWorkerSectionToSerial;
    TCacheSectionToSerial Cache;
    TSegmentCarry Carry;
    int64_t LastHigh = -1;
    TKXDataPtr RootBase;
    int64_t ElementBegin = 0;
  };
  TFramingPlace Place() const;
  void ReturnTo(const TFramingPlace& APlace);

  // The words of two consecutive parts of a stream, as the framing gives them, as one; null when
  // they are not consecutive.
  static TKXDataPtr JoinedWords(const TKXDataPtr& A, const TKXDataPtr& B);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TFrameGrid;
  struct TLineSegment;
  struct TFramedElements {
    std::vector<TSection64> Sections;
    std::vector<TUARTMessage> Elements;
  };
  // Where a framing stands (everything the next segment's framing reads) and where its elements go.
  struct TFraming {
    TCacheSectionToSerial& Cache;
    int64_t& ElementBegin;  // of the open word
    TFramedElements& Out;
  };
  struct TPiece;
  TFrameGrid GridAt(double ABitsPerSample) const;
  static TKXDataPtr WordsOf(const TFramedElements& AFramed, int64_t ALow, bool AIs32, const TKXDataPtr& ATimeBase,
                            uint32_t AFlags, int64_t ATimeStamp);
  void DecodeSegment(const TLineSegment& seg, const TFrameGrid& grid, const TFraming& f) const;
  void TakeBreak(int64_t begin, const TLineSegment& seg, int64_t bits, const TFrameGrid& grid, const TFraming& f) const;
  static void AddElement(const TFraming& f, int64_t begin, int64_t end, uint16_t data, uint16_t flags);
  void OpenWord(const TFraming& f) const;
  void CloseWord(int64_t end, uint16_t flags, const TFraming& f) const;
  void KeepWordCutBeforeItsStop(int64_t end);
  template <class TSection>
  void FrameInnerSegments(const TSection* sections, int64_t count, const TFrameGrid& grid);

  TCacheSectionToSerial FCache;
  TSegmentCarry FCarry;
  int64_t FLastHigh = -1;
  TKXDataPtr FRootBase;
  int64_t FElementBegin = 0;
  TFramedElements FFramed;
  int64_t FPieceSegments = 0, FPieceLead = 0;
  int32_t FPieceThreads = 1;
  TSideBySide FRunSideBySide;
  std::vector<TPiece> FPieces;
  int64_t FPiecesFramedAgain = 0;

  bool FInvert = false;
  double FBaudrate = 9600;
  uint32_t FBreakWidthMin = 0;
  uint32_t FIdleWidthMin = 0;
  uint32_t FMarkAfterBreakWidthMin = 1;
  uint8_t FDataBitCount = 8;
  TSerialParityKind FParityKind = spNone;
  TSerialStopBitKind FStopBitKind = sbOne;
  TBitOrder FBitOrder = boLSBFirst;
  bool FMultidrop = false;
  bool FCheckParity = true;
};
