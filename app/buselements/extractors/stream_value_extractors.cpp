#include "buselements/extractors/stream_value_extractors.h"

#include "arrays/bus_message_fields.h"
#include "arrays/host_types.h"
#include "arrays/uart_message.h"

namespace {
constexpr uint64_t kUARTMatchMaximum = 511;
constexpr uint32_t kUARTMaxWordBits = 9, kSPIMaxWordBits = 64;

// Every bit selection but the whole data: a stream has no natural end of its data.
constexpr TBitsToExtracts kStreamBitsToExtracts =
    SetOf({bte8Bits, bte16Bits, bte24Bits, bte32Bits, bte40Bits, bte48Bits, bte56Bits, bte64Bits, bteExpression});
}  // namespace

// --- the frame's words ---

template <class T>
bool TStreamFrameWords<T>::PushAndSearch(ICompiledMatchDataExpression* AExpression, const T& AWord) {
  if (FBuffer.GetCount() == 0) {
    // No candidate held: a word that cannot start the pattern is passed over without being held.
    int32_t matched = 0;
    if (AExpression->MatchDataProgressive(FBuffer.GetElementTypeInfo(), &AWord, 1, matched, 0) == tsFalse) {
      PassOver();
      return false;
    }
  }
  FBuffer.Push(AWord);
  const bool found = AExpression->SearchDataProgressive(FBuffer.GetElementTypeInfo(), FBuffer.GetData(),
                                                        FBuffer.GetCount(), FMatchPos, FMatched, FBuffer.GetLow());
  if (FMatchPos > FBuffer.GetLow()) FBuffer.Pop(FMatchPos - FBuffer.GetLow());
  if (!found) return false;
  FBuffer.Shift(FMatchPos);
  FMatchPos = 0;
  return true;
}

template <class T>
TTriState TStreamFrameWords<T>::PushAndMatch(ICompiledMatchDataExpression* AExpression, const T& AWord) {
  FBuffer.Push(AWord);
  return AExpression->MatchDataProgressive(FBuffer.GetElementTypeInfo(), FBuffer.GetData(), FBuffer.GetCount(),
                                           FMatched, FBuffer.GetLow());
}

template <class T>
bool TStreamFrameWords<T>::Prepare(int64_t AFirst, int64_t ALast) {
  FBuffer.Shift(-1);
  if (FBuffer.GetHigh() < AFirst)
    FBuffer.Pop(FBuffer.GetCount());
  else if (AFirst > FBuffer.GetLow())
    FBuffer.Pop(AFirst - FBuffer.GetLow());
  return FBuffer.GetHigh() >= ALast;
}

template <class T>
bool TStreamFrameWords<T>::Collect(const T& AWord, int64_t AFirst, int64_t ALast) {
  if (FBuffer.GetHigh() + 1 < AFirst) {
    FBuffer.Pop(1);  // a word before the selection: only its number is taken
    return false;
  }
  FBuffer.Push(AWord);
  return FBuffer.GetHigh() >= ALast;
}

template class TStreamFrameWords<uint16_t>;
template class TStreamFrameWords<uint64_t>;

// --- UART ---

TWorkerUARTValueExtractor::TWorkerUARTValueExtractor()
    : FCompiledMatchExpression(CompileMatchDataExpression(QString(), kUARTMatchMaximum, false)) {
  FMaxBitsPerDataElement = kUARTMaxWordBits;
  SetBitsToExtract(bte8Bits);  // the first offered selection
  UpdatePatternStarts();
}

void TWorkerUARTValueExtractor::UpdatePatternStarts() {
  for (uint16_t word = 0; word < FPatternStarts.size(); ++word) {
    int32_t matched = 0;
    FPatternStarts[word] =
        FCompiledMatchExpression->MatchDataProgressive(TypeInfoOf<uint16_t>(), &word, 1, matched, 0) != tsFalse;
  }
}

const TPublishedClass* TWorkerUARTValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerUARTValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerUARTValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("Filter", TypeInfoUARTFilter(), &T::GetFilter, &T::SetFilter)
        .Property(
            "MatchExpression", [](const T& s) { return s.GetMatchExpression(); },
            [](T& s, const QString& v) { s.SetExpressionSetting([&] { s.SetMatchExpression(v); }); })
        .Property(
            "Address", [](const T& s) { return uint32_t(s.GetAddress()); },
            [](T& s, uint32_t v) { s.SetAddress(uint8_t(v)); });
    return c;
  }();
  return &cls;
}

bool TWorkerUARTValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TUARTMessage>();
}

TBitsToExtracts TWorkerUARTValueExtractor::GetBitsToExtracts() const { return kStreamBitsToExtracts; }

void TWorkerUARTValueExtractor::InvalidateCache() {
  TCustomWorkerBasicValueExtractor::InvalidateCache();
  FState = uvesIdle;
}

void TWorkerUARTValueExtractor::SetFilter(TUARTFilter AValue) {
  if (AValue == FFilter || AValue > uartfAddressPlusMatch) return;
  FFilter = AValue;
  DoPropertyChanged(QStringLiteral("Filter"));
}

void TWorkerUARTValueExtractor::SetMatchExpression(const QString& AValue) {
  if (AValue == FMatchExpression) return;
  FCompiledMatchExpression = CompileMatchDataExpression(AValue, kUARTMatchMaximum, false);
  FMatchExpression = AValue;
  UpdatePatternStarts();
  DoPropertyChanged(QStringLiteral("MatchExpression"));
}

void TWorkerUARTValueExtractor::SetAddress(uint8_t AValue) {
  if (AValue == FAddress) return;
  FAddress = AValue;
  DoPropertyChanged(QStringLiteral("Address"));
}

bool TWorkerUARTValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const TUARTMessage w = *static_cast<const TUARTMessage*>(AElement);
  if (!UARTMessageValid(w)) {
    FState = uvesIdle;  // the frame in progress is lost
    return false;
  }
  if (UARTMessageIsMarkAfterBreak(w)) return false;
  const bool isData = UARTMessageIsData(w);
  const uint16_t value = UARTMessageData(w);
  while (true) {
    switch (FState) {
      case uvesIdle:
        FWords.Restart();
        FState = FFilter == uartfAfterBreak || FFilter == uartfMatchAfterBreak ? uvesWaitOnBreak
                 : FFilter == uartfMatch                                       ? uvesWaitOnMatch
                                                                               : uvesCheckingAddress;
        continue;
      case uvesWaitOnBreak:
        if (!UARTMessageIsBreak(w)) return false;
        if (FFilter == uartfAfterBreak) {
          FState = uvesPrepareWaitOnEnoughData;
          continue;
        }
        FState = uvesMatching;
        return false;
      case uvesCheckingAddress:
        if (!UARTMessageIsAddress(w) || value != FAddress) return false;
        if (FFilter == uartfAddress) {
          FState = uvesPrepareWaitOnEnoughData;
          continue;
        }
        FState = uvesMatching;
        return false;
      case uvesMatching:
        if (!isData) {
          FState = uvesIdle;
          continue;
        }
        switch (FWords.PushAndMatch(FCompiledMatchExpression.get(), value)) {
          case tsFalse: FState = uvesIdle; return false;
          case tsTrue: FState = uvesPrepareWaitOnEnoughData; continue;
          default: return false;
        }
      case uvesWaitOnMatch:
        // Breaks and address words do not disturb the search.
        if (!isData) return false;
        if (FWords.FBuffer.GetCount() == 0 && !FPatternStarts[value]) {
          FWords.PassOver();
          return false;
        }
        if (!FWords.PushAndSearch(FCompiledMatchExpression.get(), value)) return false;
        FState = uvesPrepareWaitOnEnoughData;
        continue;
      case uvesPrepareWaitOnEnoughData:
        if (!FWords.Prepare(GetFirstDataIndex(), GetLastDataIndex())) {
          FState = uvesWaitOnEnoughData;
          return false;
        }
        FState = uvesIdle;
        return TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
      case uvesWaitOnEnoughData:
        if (!isData) {
          FState = uvesIdle;
          continue;
        }
        if (!FWords.Collect(value, GetFirstDataIndex(), GetLastDataIndex())) return false;
        FState = uvesIdle;
        return TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
    }
    FState = uvesIdle;  // a state out of the list: start over
    return false;
  }
}

bool TWorkerUARTValueExtractor::GetRawValue(const void*, QVariant& AValue, int32_t& ABitCount) {
  const TSlidingBuffer<uint16_t>& words = FWords.FBuffer;
  return ExtractValue(words.GetElementTypeInfo(), words.GetData(), words.GetCount(), words.GetLow(), AValue, ABitCount);
}

// --- SPI ---

TWorkerSPIValueExtractor::TWorkerSPIValueExtractor()
    : FCompiledMatchExpression(CompileMatchDataExpression(QString(), UINT64_MAX, false)) {
  FMaxBitsPerDataElement = kSPIMaxWordBits;
  SetBitsToExtract(bte8Bits);
}

const TPublishedClass* TWorkerSPIValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerSPIValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerSPIValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("Filter", TypeInfoSPIFilter(), &T::GetFilter, &T::SetFilter)
        .Property("Filters", TypeInfoSPIFilters(), &T::GetFilters)
        .Property(
            "MatchExpression", [](const T& s) { return s.GetMatchExpression(); },
            [](T& s, const QString& v) { s.SetExpressionSetting([&] { s.SetMatchExpression(v); }); });
    return c;
  }();
  return &cls;
}

bool TWorkerSPIValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TSPIMessage>();
}

TBitsToExtracts TWorkerSPIValueExtractor::GetBitsToExtracts() const { return kStreamBitsToExtracts; }

// The words carry no chip select: its filters would wait forever.
TSPIFilters TWorkerSPIValueExtractor::GetFilters() const { return (1u << spifNone) | (1u << spifMatch); }

void TWorkerSPIValueExtractor::InvalidateCache() {
  TCustomWorkerBasicValueExtractor::InvalidateCache();
  FState = svesIdle;
}

void TWorkerSPIValueExtractor::SetFilter(TSPIFilter AValue) {
  if (AValue == FFilter || AValue > spifCSMatch) return;
  FFilter = AValue;
  DoPropertyChanged(QStringLiteral("Filter"));
}

void TWorkerSPIValueExtractor::SetMatchExpression(const QString& AValue) {
  if (AValue == FMatchExpression) return;
  FCompiledMatchExpression = CompileMatchDataExpression(AValue, UINT64_MAX, false);
  FMatchExpression = AValue;
  DoPropertyChanged(QStringLiteral("MatchExpression"));
}

// The words are as wide as the run's first word; a width the extraction cannot take gives no
// values for this run.
void TWorkerSPIValueExtractor::BeginExtraction(const void* AFirstElement) {
  FRunReadable = true;
  try {
    SetBitsPerDataElement(static_cast<const TSPIMessage*>(AFirstElement)->byValueSize);
  } catch (const Exception&) {
    FRunReadable = false;
  }
}

bool TWorkerSPIValueExtractor::StoreValue(const void* AElement, void* ADest) {
  if (!FRunReadable) return false;
  const TSPIMessage& w = *static_cast<const TSPIMessage*>(AElement);
  const uint64_t value = w.dwValue;
  while (true) {
    switch (FState) {
      case svesIdle:
        FWords.Restart();
        if (FFilter == spifNone) {
          FWords.FBuffer.Push(value);  // each word is a frame of its own, word 1
          FWords.FBuffer.Shift(-1);
          return 1 >= GetLastDataIndex() && TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
        }
        FState = FFilter == spifMatch ? svesWaitOnMatch : svesWaitOnCS;
        continue;
      case svesWaitOnCS:
        if (!SPIMessageIsBreak(w)) return false;
        if (FFilter == spifCS) {
          FWords.FBuffer.Push(value);
          FState = svesPrepareWaitOnEnoughData;
        } else {
          FState = svesBeginMatching;
        }
        continue;
      case svesBeginMatching:
      case svesMatching:
        if (FState == svesMatching && UsesChipSelect() && SPIMessageIsBreak(w)) {
          FState = svesIdle;
          continue;
        }
        switch (FWords.PushAndMatch(FCompiledMatchExpression.get(), value)) {
          case tsFalse: FState = svesIdle; return false;
          case tsTrue: FState = svesPrepareWaitOnEnoughData; continue;
          default: FState = svesMatching; return false;
        }
      case svesWaitOnMatch:
        if (!FWords.PushAndSearch(FCompiledMatchExpression.get(), value)) return false;
        FState = svesPrepareWaitOnEnoughData;
        continue;
      case svesPrepareWaitOnEnoughData:
        if (!FWords.Prepare(GetFirstDataIndex(), GetLastDataIndex())) {
          FState = svesWaitOnEnoughData;
          return false;
        }
        FState = svesIdle;
        return TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
      case svesWaitOnEnoughData:
        if (UsesChipSelect() && SPIMessageIsBreak(w)) {
          FState = svesIdle;
          continue;
        }
        if (!FWords.Collect(value, GetFirstDataIndex(), GetLastDataIndex())) return false;
        FState = svesIdle;
        return TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
    }
    FState = svesIdle;
    return false;
  }
}

bool TWorkerSPIValueExtractor::GetRawValue(const void*, QVariant& AValue, int32_t& ABitCount) {
  const TSlidingBuffer<uint64_t>& words = FWords.FBuffer;
  return ExtractValue(words.GetElementTypeInfo(), words.GetData(), words.GetCount(), words.GetLow(), AValue, ABitCount);
}
