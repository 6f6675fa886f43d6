#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// FlexRay frame decoding from the runs of logical 1 of one channel: bits sampled at the baud rate
// with the clock resynchronised on falling edges after each byte, the start, byte start and end
// sequences, header and frame CRCs (channel A or B, or found from the first matching frame). Runs
// are fed as bit counts, so long idle stretches cost one step. A frame still open at the end of a
// part is finished with the next part; the time axis behind it is held back until then.

#include "objectmodel/items/type_info.h"
#include "workers/worker_base.h"

#include "arrays/records.h"

#include <array>
#include <vector>

enum TFlexRayChannel : uint8_t { frcA, frcB };

PTypeInfo TypeInfoFlexRayChannel();
// The display texts of the channels (once).
void RegisterFlexRayChannelTexts();

enum TFlexRayState : uint8_t {
  fsWaitForCEstart,
  fsTSSDecoding,
  fsFSS_BSSDecoding,
  fsHeaderDecodeBegin,
  fsHeaderDecodeByteDecoded,
  fsHeaderDecodeBSSDecoded,
  fsPayloadDecodeBegin,
  fsPayloadDecodeByteDecoded,
  fsPayloadDecodeBSSDecoded,
  fsTrailerDecodeBegin,
  fsTrailerDecodeByteDecoded,
  fsTrailerDecodeBSSDecoded,
  fsTrailerDecodeLastByteBegin,
  fsTrailerDecodeLastByteDecoded,
  fsFESDecodingFirstBit,
  fsFESDecodingSecondBit,
  fsDTSDecodeFirstBit,
  fsDTSDecodeWaitForDTSReceptionEnd,
  fsByteDecoding,
  fsBSSFirstBit,
  fsBSSSecondBit
};

inline constexpr int32_t kFlexRayByteStreamSize = 5 + 254 + 3;

struct TCacheSectionToFlexRay {
  bool bValid = false;
  bool bStreamFlag = false;
  int64_t nBegin = 0, nEnd = 0;
  bool bDataValue = false;
  int64_t nDataEnd = 0;
  int64_t nLastRisingEdge = 0;
  int64_t nSamplePointOrigin = 0;
  double dSamplePointRelative = 0;
  int64_t nIdleAfter = 0;
  TFlexRayState State = fsWaitForCEstart;
  bool bEdgeDetectMode = false;
  bool bEnableEdgeDetect = false;
  int32_t nBitCount = 0;
  int32_t nByteCount = 0;
  std::array<uint8_t, kFlexRayByteStreamSize> aByteStream{};
  uint16_t nPayloadLength = 0;
  TFlexRayMessage recFlexRayMessage{};  // its Data stays nil until the frame is emitted
  TSection64 recFlexRayMessageSection{};
  TFlexRayState ReturnState = fsWaitForCEstart;
  int32_t nByteDecodingBitCount = 0;
  uint8_t nByteDecodingResult = 0;
  bool bBSSDecodingResult = false;
  // A fault inside a frame (header CRC, byte start sequence): the rest of the frame goes by, and
  // a transmission may start only after a channel idle of 11 bits of 1.
  bool bWaitForChannelIdle = false;
};

class TWorkerSectionToFlexRay : public TKXDataWorkerSISO {
 public:
  TWorkerSectionToFlexRay();

  // Decodes AInput once with a new worker; null on any error.
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dBaudRate);

  double Baudrate() const { return FBaudrate; }
  // Values that are not finite or below 1 raise "Invalid property value!".
  void SetBaudrate(double value);
  TFlexRayChannel Channel() const { return FChannel; }
  // Switches the channel detection off.
  void SetChannel(TFlexRayChannel value);
  bool AutoDetectChannel() const { return FAutoDetectChannel; }
  void SetAutoDetectChannel(bool value);
  bool Invert() const { return FInvert; }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TTiming {
    double BitsPerSample, SamplesPerBit, SamplePointOffset;
    int64_t IdleSamples;
  };
  void ResetCache(int64_t ALow, const TTiming& ATiming);
  void FeedRun(bool AValue, int64_t AEnd, const TTiming& ATiming);
  void FeedBits(bool AValue, int64_t ACount);
  void StartByte(TFlexRayState AReturnState);
  void StoreByte();
  void DropFrame();  // a wrong byte start sequence: no element
  void Emit();
  void EmitFault(uint16_t AFault);
  void CheckHeader();
  void CheckFrameCRC();
  void SetChannelDetected(TFlexRayChannel value);

  TCacheSectionToFlexRay FCache;
  int64_t FLastHigh = -1;
  TKXDataPtr FRootBase;
  bool FInvert = false;
  double FBaudrate = 10000000;
  TFlexRayChannel FChannel = frcA;
  bool FAutoDetectChannel = false;
  bool FChannelAutoDetected = false;
  std::vector<TFlexRayMessage> FFrames;  // emitted in this call; each holds its Data reference
  std::vector<TSection64> FFrameSections;
};
