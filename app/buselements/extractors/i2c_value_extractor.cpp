/*
 * Selects the I2C messages that give a value, by address, direction and optionally a command, and
 * leaves the conversion of their data bytes to the base class. StoreValue makes the decision and
 * keeps FReadCommandArmed, which carries a matching write over to later reads. The setters clear
 * that state when filter or command expression changes.
 */
#include "buselements/extractors/word_array.h"
#include "arrays/bus_message_fields.h"
#include "arrays/host_types.h"
#include "buselements/extractors/frame_value_extractors.h"

namespace {
// The largest value of one I2C data byte, given to the expression compiler as upper limit.
constexpr uint64_t kI2CCommandMaximum = 255;
}  // namespace

// Compiled here because SetCommandExpression returns early for the text already in force and would
// never build its matcher.
TWorkerI2CValueExtractor::TWorkerI2CValueExtractor()
    : FCommandExpressionCompiled(CompileMatchDataExpression(QString(), kI2CCommandMaximum, false)) {
  FEndianness = enMSB;
}

const TPublishedClass* TWorkerI2CValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerI2CValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerI2CValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
    // Compiling a command can raise an error, so the property writes it through
    // SetExpressionSetting; direct callers of the setter meet the error themselves.
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("Address", &T::GetAddress, &T::SetAddress)
        .Property("Filter", TypeInfoI2CFilter(), &T::GetFilter, &T::SetFilter)
        .Property(
            "CommandExpression", [](const T& s) { return s.GetCommandExpression(); },
            [](T& s, const QString& v) { s.SetExpressionSetting([&] { s.SetCommandExpression(v); }); });
    return c;
  }();
  return &cls;
}

bool TWorkerI2CValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TI2CMessage>();
}

void TWorkerI2CValueExtractor::InvalidateCache() {
  TCustomWorkerBasicValueExtractor::InvalidateCache();
  // A write seen before the reset must not release reads that come after it.
  FReadCommandArmed = false;
}

void TWorkerI2CValueExtractor::SetAddress(uint32_t AValue) {
  if (AValue == FAddress) return;
  FAddress = AValue;
  DoPropertyChanged(QStringLiteral("Address"));
}

void TWorkerI2CValueExtractor::SetFilter(TI2CFilter AValue) {
  // Values beyond the last enumerator are ignored, so the switch in StoreValue covers each filter
  // that can be set.
  if (AValue == FFilter || AValue > i2cfWriteCommand) return;
  FFilter = AValue;
  FReadCommandArmed = false;
  DoPropertyChanged(QStringLiteral("Filter"));
}

void TWorkerI2CValueExtractor::SetCommandExpression(const QString& AValue) {
  if (AValue == FCommandExpression) return;
  // Compiled before the text is assigned: if this throws, text, matcher and armed state all stay
  // as they were.
  FCommandExpressionCompiled = CompileMatchDataExpression(AValue, kI2CCommandMaximum, false);
  FCommandExpression = AValue;
  FReadCommandArmed = false;
  DoPropertyChanged(QStringLiteral("CommandExpression"));
}

bool TWorkerI2CValueExtractor::CommandMatches(const TI2CMessage& AMessage) const {
  return FCommandExpressionCompiled && FCommandExpressionCompiled->MatchData(WordArrayOf(AMessage.Data).get());
}

bool TWorkerI2CValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const auto* m = static_cast<const TI2CMessage*>(AElement);
  // Messages to other addresses return before the switch, so they neither arm nor disarm reads at
  // this one.
  if (m->wAddress != FAddress) return false;
  const bool read = I2CMessageIsRead(*m);
  bool gives = false;
  switch (FFilter) {
    case i2cfRead: gives = read; break;
    case i2cfWrite: gives = !read; break;
    case i2cfReadCommand:
      // A write arms or disarms the reads that follow it.
      if (!read) FReadCommandArmed = CommandMatches(*m);
      // A read does not disarm: after one matching write all following reads pass, until a write
      // to this address fails to match.
      gives = read && FReadCommandArmed;
      break;
    case i2cfWriteCommand: gives = !read && CommandMatches(*m); break;
  }
  // The base is asked only for selected messages, and it can still turn one down.
  return gives && TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

bool TWorkerI2CValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  // Looks at the data bytes alone. Address, filter and armed state play no part, so asking for a
  // raw value does not disturb the extraction.
  const ComPtr<IArrayNew> data = WordArrayOf(static_cast<const TI2CMessage*>(AElement)->Data);
  return ExtractElementValue(data.get(), AValue, ABitCount);
}
