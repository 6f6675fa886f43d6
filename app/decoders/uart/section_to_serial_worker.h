#pragma once
// UART framing: a bit grid of the baud rate laid over the level runs of an asynchronous line,
// restarted at every start edge, turns the runs into words with their parity, stop-bit and
// width errors, and into breaks, marks after break and idle periods. A word still open at the
// end of a part is finished with the next part of the stream.

#include "decoders/serial/serial_types.h"

#include "arrays/records.h"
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
  // The record began at space, inside a word or a break whose start edge it does not show: no
  // falling edge is a start edge until the line has been at mark for a stop bit, as a receiver
  // synchronises.
  bool bAwaitingMark = false;
  // The record began at space and the line has shown no mark as long as a word's data bits since,
  // nor a break: its words may be out of step.
  bool bFramingUnconfirmed = false;
  // The next start edge may lie inside a word: it follows a mark shorter than a word's data bits
  // while the framing is unconfirmed, after the record's start or a stop bit that read space. The
  // word read from it is kept and flagged as one whose start is in doubt; its own stop bits decide
  // whether it has a framing error.
  bool bNextWordInDoubt = false;
};

class TWorkerSectionToSerial : public TKXDataWorkerSISO {
 public:
  TWorkerSectionToSerial() = default;

  // Decodes AInput once with a new worker; null on any error.
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dBaudRate, uint8_t byDataBitCount,
                            uint32_t dwBreakWidthMin, uint32_t dwMarkAfterBreakWidthMin, TSerialParityKind AParity,
                            TSerialStopBitKind AStopBits, bool bInvert);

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

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TFrameGrid;
  struct TLineSegment;
  struct TSegmentCarry {
    bool Held = false;  // the segment that reached the end of the last part
    int64_t Begin = 0;
    int64_t Enter = 0;
    bool Level = false;
  };
  void DecodeSegment(const TLineSegment& seg, const TFrameGrid& grid);
  void TakeBreak(int64_t begin, const TLineSegment& seg, int64_t bits, const TFrameGrid& grid);
  void AddElement(int64_t begin, int64_t end, uint16_t data, uint16_t flags);
  void OpenWord();
  void CloseWord(int64_t end, uint16_t flags);
  void KeepWordCutBeforeItsStop(int64_t end);

  TCacheSectionToSerial FCache;
  TSegmentCarry FCarry;
  int64_t FLastHigh = -1;
  TKXDataPtr FRootBase;
  int64_t FElementBegin = 0;
  std::vector<TSection64> FElementSections;
  std::vector<TUARTMessage> FElements;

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
