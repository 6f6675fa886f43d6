#include "decoders/flexray/section_to_flexray_worker.h"

#include "decoders/crc/kx_crcs.h"
#include "decoders/levels/element_sections.h"
#include "decoders/serial/bit_count.h"

#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/items/enum_texts.h"

#include <cmath>

namespace {

constexpr int32_t kFlexRayHeaderBytes = 5, kFlexRayTrailerBytes = 3;
constexpr double kFlexRayChannelIdleBits = 11;

TKxTypeInfo& FlexRayChannelType() {
  static TKxTypeInfo type = TKxTypeInfo::Enumeration("TFlexRayChannel", {"frcA", "frcB"});
  return type;
}

ComPtr<IArrayNew> NewFlexRayMessages(int64_t ACount, int64_t ALow) {
  return TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TFlexRayMessage>()),
                            data_arrays::CheckedCount(ACount), ALow);
}

const TCRC& FrameCRCOf(TFlexRayChannel channel) {
  return channel == frcB ? FlexRayFrameCRCChannelB() : FlexRayFrameCRCChannelA();
}

}  // namespace

PTypeInfo TypeInfoFlexRayChannel() { return &FlexRayChannelType(); }

void RegisterFlexRayChannelTexts() {
  static const bool registered = [] {
    AddEnumItemStringIDs(TypeInfoFlexRayChannel(), {KXID_FLEXRAY_CHANNEL_A, KXID_FLEXRAY_CHANNEL_B});
    return true;
  }();
  (void)registered;
}

TWorkerSectionToFlexRay::TWorkerSectionToFlexRay() {
  FPackNested = true;
  FPackElementType = vtRecord;
  FPackRecordInfo = GetBusMessageRecordInfo(TypeInfoOf<TFlexRayMessage>());
}

TKXDataPtr TWorkerSectionToFlexRay::Perform(const TKXDataPtr& AInput, double dBaudRate) {
  try {
    const auto worker = NewData<TWorkerSectionToFlexRay>();
    worker->SetBaudrate(dBaudRate);
    return worker->Process(AInput);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TWorkerSectionToFlexRay::SetBaudrate(double value) {
  // NaN passes a plain "below 1" test and would reach the timing's rounding.
  if (!std::isfinite(value) || value < 1) throw Exception(QStringLiteral("Invalid property value!"));
  if (value == FBaudrate) return;
  FBaudrate = value;
  PropertyChanged(QStringLiteral("Baudrate"));
}

void TWorkerSectionToFlexRay::SetChannel(TFlexRayChannel value) {
  if (value == FChannel) return;
  SetAutoDetectChannel(false);
  FChannel = value;
  PropertyChanged(QStringLiteral("Channel"));
}

void TWorkerSectionToFlexRay::SetChannelDetected(TFlexRayChannel value) {
  FChannelAutoDetected = true;
  if (value == FChannel) return;
  FChannel = value;
  PropertyChanged(QStringLiteral("Channel"));
}

void TWorkerSectionToFlexRay::SetAutoDetectChannel(bool value) {
  if (value == FAutoDetectChannel) return;
  FAutoDetectChannel = value;
  FChannelAutoDetected = false;
  PropertyChanged(QStringLiteral("AutoDetectChannel"));
}

TKXDataPtr TWorkerSectionToFlexRay::GetEmptyResult() {
  const auto sections = NewData<TKXCustomData>();
  sections->SetArray(TKXArray::Create(vtSection32, 0, 0));
  sections->SetBase(EmptyLinearData());
  const auto result = NewData<TKXCustomData>();
  result->SetArray(NewFlexRayMessages(0, 0));
  result->SetBase(sections);
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerSectionToFlexRay::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache = TCacheSectionToFlexRay{};
  FChannelAutoDetected = false;
}

void TWorkerSectionToFlexRay::ResetCache(int64_t ALow, const TTiming& ATiming) {
  FLastHigh = -1;
  FCache = TCacheSectionToFlexRay{};
  TCacheSectionToFlexRay& c = FCache;
  c.State = fsWaitForCEstart;
  c.bEdgeDetectMode = true;
  c.bEnableEdgeDetect = true;
  c.dSamplePointRelative = ATiming.SamplePointOffset;
  c.nSamplePointOrigin = ALow;
  c.nDataEnd = ALow - 1;
  c.nBegin = ALow;
  c.nIdleAfter = c.nDataEnd + ATiming.IdleSamples;
  c.bValid = true;
}

void TWorkerSectionToFlexRay::StartByte(TFlexRayState AReturnState) {
  TCacheSectionToFlexRay& c = FCache;
  c.nByteDecodingBitCount = 0;
  c.nByteDecodingResult = 0;
  c.bEdgeDetectMode = false;
  c.bEnableEdgeDetect = false;
  c.ReturnState = AReturnState;
  c.State = fsByteDecoding;
}

void TWorkerSectionToFlexRay::StoreByte() {
  TCacheSectionToFlexRay& c = FCache;
  if (c.nByteCount < kFlexRayByteStreamSize) c.aByteStream[size_t(c.nByteCount++)] = c.nByteDecodingResult;
}

void TWorkerSectionToFlexRay::Emit() {
  TCacheSectionToFlexRay& c = FCache;
  // After a header fault no payload was received: the frame carries none.
  const int32_t payload = c.recFlexRayMessage.wFlags == FLEXRAY_ERR_HEADERCRC ? 0 : c.nPayloadLength;
  const ComPtr<IArrayNew> data = TKXArray::CreateOfRaw(vtUInt8, c.aByteStream.data() + kFlexRayHeaderBytes, payload, 0);
  TFlexRayMessage m = c.recFlexRayMessage;
  m.Data = ComPtr<IInterface>(data).detach();
  FFrames.push_back(m);
  FFrameSections.push_back(c.recFlexRayMessageSection);
  c.State = fsWaitForCEstart;
}

void TWorkerSectionToFlexRay::EmitFault(uint16_t AFault) {
  FCache.recFlexRayMessage.wFlags = AFault;
  FCache.recFlexRayMessageSection.nEnd = FCache.nDataEnd;
  Emit();
}

void TWorkerSectionToFlexRay::DropFrame() {
  FCache.State = fsWaitForCEstart;
  FCache.bWaitForChannelIdle = true;
}

void TWorkerSectionToFlexRay::CheckHeader() {
  TCacheSectionToFlexRay& c = FCache;
  if (c.bBSSDecodingResult) {
    DropFrame();
    return;
  }
  if (c.nByteCount < kFlexRayHeaderBytes) {
    StartByte(fsHeaderDecodeByteDecoded);
    return;
  }
  const uint8_t* b = c.aByteStream.data();
  c.nPayloadLength = uint16_t(b[2] & 0xFE);
  TFlexRayMessage& m = c.recFlexRayMessage;
  m = TFlexRayMessage{};
  m.wHeaderCRC = uint16_t(((b[2] & 1) << 10) | (b[3] << 2) | (b[4] >> 6));
  for (int bit = 0; bit < 5; ++bit)
    if (b[0] & (0x80 >> bit)) m.wFlags |= uint16_t(1 << bit);
  m.wFrameID = uint16_t(((b[0] & 7) << 8) | b[1]);
  m.byCycleCount = uint8_t(b[4] & 0x3F);
  const uint32_t headerBits = (uint32_t((b[0] >> 4) & 1) << 19) | (uint32_t((b[0] >> 3) & 1) << 18) |
                              (uint32_t(m.wFrameID) << 7) | uint32_t(b[2] >> 1);
  if (FlexRayHeaderCRC().Calculate(headerBits, 20) == m.wHeaderCRC) {
    c.State = fsPayloadDecodeBegin;
  } else {
    EmitFault(FLEXRAY_ERR_HEADERCRC);
    c.bWaitForChannelIdle = true;
  }
}

void TWorkerSectionToFlexRay::CheckFrameCRC() {
  TCacheSectionToFlexRay& c = FCache;
  StoreByte();
  const int32_t n = c.nByteCount;
  const uint8_t* b = c.aByteStream.data();
  c.recFlexRayMessage.dwDataCRC = (uint32_t(b[n - 3]) << 16) | (uint32_t(b[n - 2]) << 8) | b[n - 1];
  const uint32_t received = c.recFlexRayMessage.dwDataCRC;
  const auto matches = [&](TFlexRayChannel channel) { return FrameCRCOf(channel).Calculate(b, n - 3) == received; };
  bool ok = false;
  if (!FAutoDetectChannel || FChannelAutoDetected) {
    ok = matches(FChannel);
  } else {
    for (TFlexRayChannel channel : {frcA, frcB})
      if (matches(channel)) {
        SetChannelDetected(channel);
        ok = true;
        break;
      }
  }
  if (ok)
    c.State = fsFESDecodingFirstBit;
  else
    EmitFault(FLEXRAY_ERR_DATACRC);
}

void TWorkerSectionToFlexRay::FeedBits(bool AValue, int64_t ACount) {
  TCacheSectionToFlexRay& c = FCache;
  while (ACount > 0) {
    switch (c.State) {
      case fsWaitForCEstart:
        if (!AValue && c.nDataEnd >= c.nIdleAfter && !c.bWaitForChannelIdle)
          c.State = fsTSSDecoding;
        else
          ACount = 0;
        break;
      case fsTSSDecoding:
        if (!AValue) {
          ACount = 0;
        } else {
          c.recFlexRayMessageSection.nBegin = c.nLastRisingEdge;
          c.nBitCount = 1;
          c.State = fsFSS_BSSDecoding;
          --ACount;
        }
        break;
      case fsFSS_BSSDecoding:
        if (!AValue) {
          c.State = fsHeaderDecodeBegin;
          --ACount;
        } else if (c.nBitCount + ACount > 3) {
          c.State = fsWaitForCEstart;
          --ACount;
        } else {
          c.nBitCount += int32_t(ACount);
          ACount = 0;
        }
        break;
      case fsHeaderDecodeBegin:
        c.nByteCount = 0;
        StartByte(fsHeaderDecodeByteDecoded);
        break;
      case fsHeaderDecodeByteDecoded:
      case fsPayloadDecodeByteDecoded:
      case fsTrailerDecodeByteDecoded:
        StoreByte();
        c.ReturnState = TFlexRayState(c.State + 1);  // the matching byte start sequence state
        c.State = fsBSSFirstBit;
        break;
      case fsHeaderDecodeBSSDecoded: CheckHeader(); break;
      case fsPayloadDecodeBegin:
        if (c.nByteCount < c.nPayloadLength + kFlexRayHeaderBytes)
          StartByte(fsPayloadDecodeByteDecoded);
        else
          c.State = fsTrailerDecodeBegin;
        break;
      case fsPayloadDecodeBSSDecoded:
        if (c.bBSSDecodingResult)
          DropFrame();
        else
          c.State = fsPayloadDecodeBegin;
        break;
      case fsTrailerDecodeBegin:
        if (c.nByteCount < c.nPayloadLength + kFlexRayHeaderBytes + kFlexRayTrailerBytes - 1)
          StartByte(fsTrailerDecodeByteDecoded);
        else
          c.State = fsTrailerDecodeLastByteBegin;
        break;
      case fsTrailerDecodeBSSDecoded:
        if (c.bBSSDecodingResult)
          DropFrame();
        else
          c.State = fsTrailerDecodeBegin;
        break;
      case fsTrailerDecodeLastByteBegin: StartByte(fsTrailerDecodeLastByteDecoded); break;
      case fsTrailerDecodeLastByteDecoded: CheckFrameCRC(); break;
      case fsFESDecodingFirstBit:
        --ACount;
        if (!AValue)
          c.State = fsFESDecodingSecondBit;
        else
          EmitFault(FLEXRAY_ERR_FES);
        break;
      case fsFESDecodingSecondBit:
        --ACount;
        if (!AValue) {
          EmitFault(FLEXRAY_ERR_FES);
        } else {
          c.recFlexRayMessageSection.nEnd = c.nLastRisingEdge;
          Emit();
          c.State = fsDTSDecodeFirstBit;
        }
        break;
      case fsDTSDecodeFirstBit:
        --ACount;
        c.State = AValue ? fsWaitForCEstart : fsDTSDecodeWaitForDTSReceptionEnd;
        break;
      case fsDTSDecodeWaitForDTSReceptionEnd:
        if (!AValue) {
          ACount = 0;
        } else {
          --ACount;
          c.State = fsWaitForCEstart;
        }
        break;
      case fsByteDecoding: {
        const int32_t k = int32_t(std::min<int64_t>(ACount, 8 - c.nByteDecodingBitCount));
        c.nByteDecodingBitCount += k;
        if (AValue) c.nByteDecodingResult |= uint8_t(((1u << k) - 1) << (8 - c.nByteDecodingBitCount));
        ACount -= k;
        if (c.nByteDecodingBitCount == 8) {
          c.bEdgeDetectMode = true;
          c.State = c.ReturnState;
        }
        break;
      }
      case fsBSSFirstBit:
        --ACount;
        if (AValue) {
          c.State = fsBSSSecondBit;
        } else {
          c.bBSSDecodingResult = true;
          c.State = c.ReturnState;
        }
        break;
      case fsBSSSecondBit:
        --ACount;
        c.bBSSDecodingResult = AValue;
        c.State = c.ReturnState;
        break;
    }
  }
}

void TWorkerSectionToFlexRay::FeedRun(bool AValue, int64_t AEnd, const TTiming& ATiming) {
  TCacheSectionToFlexRay& c = FCache;
  if (c.bEnableEdgeDetect && !AValue && c.bDataValue) {
    c.nSamplePointOrigin = c.nDataEnd;
    c.dSamplePointRelative = ATiming.SamplePointOffset;
    c.bEnableEdgeDetect = false;
  } else if (AValue && c.bEdgeDetectMode) {
    c.bEnableEdgeDetect = true;
  }
  if (AValue && !c.bDataValue) c.nLastRisingEdge = c.nDataEnd + 1;
  c.bDataValue = AValue;
  c.nDataEnd = AEnd;
  const double d = double(c.nDataEnd - c.nSamplePointOrigin);
  if (d < c.dSamplePointRelative) return;
  const double bits = std::ceil((d - c.dSamplePointRelative) * ATiming.BitsPerSample);
  c.dSamplePointRelative += bits * ATiming.SamplesPerBit;
  FeedBits(AValue, SaturatedBitCount(bits));
  if (!AValue) c.nIdleAfter = c.nDataEnd + ATiming.IdleSamples;
  // Runs of 1 come whole: half a bit short of the idle still counts, for the rounding of edges.
  if (AValue && c.bWaitForChannelIdle &&
      double(AEnd - c.nLastRisingEdge + 1) >= (kFlexRayChannelIdleBits - 0.5) * ATiming.SamplesPerBit)
    c.bWaitForChannelIdle = false;
}

namespace {

// The runs of 1 as 64-bit sections, whichever width the input has.
std::vector<TSection64> FlexRaySectionsOf(IArrayNew* ASections, bool AIs32) {
  const int64_t n = data_arrays::ArrayCount(ASections);
  std::vector<TSection64> result(static_cast<size_t>(n));
  if (n == 0) return result;
  const data_arrays::TArrayData raw(ASections);
  for (int64_t i = 0; i < n; ++i)
    result[size_t(i)] =
        AIs32 ? TSection64{raw.As<TSection32>()[i].nBegin, raw.As<TSection32>()[i].nEnd} : raw.As<TSection64>()[i];
  return result;
}

}  // namespace

void TWorkerSectionToFlexRay::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  TKXDataPtr& output = GetOutput(0);
  output.reset();
  bool is32 = false;
  if (!IsSectionIntData(input, is32)) return;
  const TKXDataPtr base = input->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(base);
  const ComPtr<IArrayNew> baseArray = base ? base->GetArray() : nullptr;
  if (!linear || data_arrays::ArrayCount(baseArray.get()) == 0) return;
  const int64_t baseLow = baseArray->GetLow(), baseHigh = baseArray->GetHigh();
  const uint32_t inFlags = input->GetFlags();
  TTiming timing{};
  timing.BitsPerSample = linear->GetDelta() * FBaudrate;
  timing.SamplesPerBit = 1 / timing.BitsPerSample;
  timing.SamplePointOffset = 0.5625 * timing.SamplesPerBit;
  const double idle = std::ceil(timing.SamplesPerBit * 11);
  if (!std::isfinite(timing.BitsPerSample) || !(timing.BitsPerSample > 0) || !(idle < 9e18)) return;
  timing.IdleSamples = int64_t(idle);

  TCacheSectionToFlexRay& c = FCache;
  TKXDataPtr joined;
  if (!FRootBase) {
    FRootBase = base;
  } else if (!c.bValid || !TryJoinData(FRootBase, base, joined)) {
    c.bValid = false;
    FRootBase = base;
  } else {
    FRootBase = joined;
  }
  if (!c.bValid || !(inFlags & kDataContinuation)) ResetCache(baseLow, timing);
  const uint32_t outFlags = c.bStreamFlag ? inFlags : (inFlags & ~kDataContinuation);
  const uint32_t sectionFlags = outFlags & (kDataContinuation | kDataFinal);

  FFrames.clear();
  FFrameSections.clear();
  const std::vector<TSection64> runs = FlexRaySectionsOf(input->GetArray().get(), is32);
  if (!runs.empty()) {
    if (runs.front().nBegin - 1 > c.nDataEnd) FeedRun(false, runs.front().nBegin - 1, timing);
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      FeedRun(true, runs[i].nEnd, timing);
      FeedRun(false, runs[i + 1].nBegin - 1, timing);
    }
    FeedRun(true, runs.back().nEnd, timing);
  }
  // A run of 0 up to the end of a part may go on in the next: it is fed whole, or at the end of
  // the stream, so that it counts the same wherever the record is cut.
  if (baseHigh > c.nDataEnd && (inFlags & kDataFinal)) FeedRun(false, baseHigh, timing);

  c.bValid = !(inFlags & kDataFinal);
  if (c.State == fsWaitForCEstart || !c.bValid)
    c.nEnd = baseHigh;
  else if (!FFrameSections.empty())
    c.nEnd = FFrameSections.back().nEnd;
  const int64_t low = FLastHigh + 1;
  const int32_t count = data_arrays::CheckedCount(int64_t(FFrames.size()));
  const ComPtr<IArrayNew> messages = NewFlexRayMessages(count, low);
  if (count > 0) {
    // The array takes over the frames' payload references.
    const data_arrays::TArrayData raw(messages.get());
    std::copy(FFrames.begin(), FFrames.end(), raw.As<TFlexRayMessage>());
    FFrames.clear();
  }
  if (c.nEnd < c.nBegin) {
    c.bStreamFlag = (outFlags & kDataContinuation) != 0;
    return;
  }
  c.bStreamFlag = true;
  const ComPtr<IArrayNew> ranges = ElementSectionsArray(FFrameSections, low, is32);
  const auto frameSections = NewData<TKXCustomData>();
  frameSections->SetArray(ranges);
  frameSections->SetFlags(sectionFlags);
  frameSections->SetBase(SetDataFlagsMasked(CropDataFromTo(FRootBase, c.nBegin, c.nEnd, 1, 0, 0),
                                            kDataContinuation | kDataFinal, sectionFlags, false));
  const ComPtr<IArrayNew> root = FRootBase->GetArray();
  // One sample stays, so that the next part's axis joins on.
  FRootBase =
      c.bValid ? CropDataFromTo(FRootBase, std::max(root->GetLow(), c.nEnd), root->GetHigh(), 1, 0, 0) : nullptr;
  c.nBegin = c.nEnd + 1;
  const auto result = NewData<TKXCustomData>();
  result->SetArray(messages);
  result->SetBase(frameSections);
  result->SetFlags(outFlags);
  result->SetTimeStamp(input->GetTimeStamp());
  output = result;
  FLastHigh = ranges->GetHigh();
}
