// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of a bus record shows every field and every flag of the record's description
// (its field table and its flag set): the data grid's columns, the scripts' proxies and the decode
// tool's line. A field or flag counts as shown when changing it alone changes what the reader
// gives for one of the record's typical elements. The few a reader leaves out on purpose are
// listed with the reason; a listed one that the reader does show fails too.

#include "arrays/bus_flags.h"
#include "arrays/element_types.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/uart_message.h"
#include "buselements/element_classes.h"
#include "buselements/lua/element_proxy.h"
#include "buselements/translators/custom_element_translator.h"
#include "buselements/translators/record_element_translator.h"

#include "decoder_chains.h"
#include "record_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TElement = std::vector<char>;

// The texts of the record's grid columns: its registered translators, or one per field when it
// has none, as the grid makes them.
std::string GridText(const TKxElementTypeInfo* type, const TElement& element) {
  const TKxRecordInfo& record = *type->record;
  const TElementInfo info{element.data(), vtRecord, type};
  std::string text;
  const QList<const TElementTranslatorClass*> classes = ElementTranslatorClasses().ClassesOf(record.Guid());
  if (classes.isEmpty())
    for (const TKxRecordField& field : record.Fields()) {
      TElementTranslatorRecord translator;
      translator.SetRecordInfo(&record);
      translator.SetFieldName(QString::fromLatin1(field.name));
      text += translator.GetString(info).toStdString() + '|';
    }
  for (const TElementTranslatorClass* cls : classes) text += cls->Create()->GetString(info).toStdString() + '|';
  return text;
}

void AppendProperties(const TPublishedObject& object, std::string& text) {
  std::vector<const TPublishedProperty*> properties;
  object.PublishedClass()->ListProperties(properties);
  for (const TPublishedProperty* property : properties) {
    const QVariant value = property->Get(object);
    text += property->Name.toStdString() + '=';
    if (property->Kind == TypeInfoSubObject()) {
      if (const TPublishedObject* sub = SubObjectOf(value)) AppendProperties(*sub, text += '{');
      text += '}';
    } else if (property->Kind == TypeInfoTriState()) {
      static const char* const kStates[] = {"nil", "false", "true"};
      text += kStates[std::clamp(value.toInt(), 0, 2)];
    } else {
      text += value.typeId() == QMetaType::QByteArray ? value.toByteArray().toHex().toStdString()
                                                      : value.toString().toStdString();
    }
    text += ';';
  }
}

// The properties, sub-objects' too, of every proxy that scripts read the record through.
std::string LuaText(const TKxElementTypeInfo* type, const TElement& element) {
  std::string text;
  for (const TElementProxyClass* cls : ElementProxyClasses())
    if (cls->ElementType == type && cls->Create) {
      const std::unique_ptr<TCustomElementProxy> proxy = cls->Create();
      proxy->SetElement(element.data());
      text += cls->ClassName.toStdString() + ':';
      AppendProperties(*proxy, text);
    }
  return text;
}

// The decode tool's line of the record: its chain's, or the record's own without a chain, as a
// new chain prints it.
std::string ToolText(const TKxElementTypeInfo* type, const TElement& element) {
  const ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, type->record, 1, 0);
  type->record->CopyRecords(array->GetDataPointer(), element.data(), 1);
  TElementFields fields;
  const TDecoderChain* chain = nullptr;
  for (const TDecoderChain& c : DecoderChains())
    if (c.Record == type) chain = &c;
  if (chain && chain->Fields)
    chain->Fields(array.get(), 0, fields);
  else
    RecordFields(array.get(), 0, fields);
  std::string text;
  for (const auto& [name, value] : fields) text.append(name).append("=").append(value).append(" ");
  return text;
}

const std::map<std::string, std::function<std::string(const TKxElementTypeInfo*, const TElement&)>> kReaders = {
    {"grid", GridText}, {"Lua", LuaText}, {"tool", ToolText}};

// What a reader leaves out on purpose: a field by its name in the table, a flag by its name.
struct TLeftOut {
  const char* Record;
  const char* Reader;
  const char* What;
  const char* Why;
};
constexpr TLeftOut kLeftOut[] = {
    {"TCANMessage", "tool", "bR1", "the tool prints what the bit got wrong (r1-recessive), not the bit"},
    {"TCANMessage", "tool", "bR0", "the tool prints what the bit got wrong (r0-recessive), not the bit"},
    {"TCANMessage", "tool", "bCRCDelimiter", "the tool prints crc-delimiter-dominant, not the bit"},
    {"TCANMessage", "tool", "bAcknowledged", "the tool prints not-acknowledged, not the bit"},
    {"TI2CMessage", "grid", "rClockSpeedMin", "the grid has no columns of the clock"},
    {"TI2CMessage", "grid", "rClockSpeedMax", "the grid has no columns of the clock"},
    {"TI2CMessage", "grid", "rClockSpeedAverage", "the grid has no columns of the clock"},
    {"TI2CMessage", "tool", "rClockSpeedMin", "the tool gives the average clock alone (scl=)"},
    {"TI2CMessage", "tool", "rClockSpeedMax", "the tool gives the average clock alone (scl=)"},
    {"TUARTMessage", "grid", "IsIdle", "the grid shows an idle element as a word of no bits"},
    {"TUARTMessage", "tool", "HasParity", "every word of a line with parity would say so"},
};

// Arrays the elements' interface fields hold; the elements count no references of their own.
struct TArrays {
  ComPtr<IArrayNew> Make(TKXVarType type, std::initializer_list<uint8_t> bytes) {
    ComPtr<IArrayNew> array = TKXArray::Create(type, int32_t(bytes.size() / VarTypeSize(type)), 0);
    std::memcpy(array->GetDataPointer(), std::data(bytes), bytes.size());
    Kept.push_back(array);
    return array;
  }
  std::vector<ComPtr<IArrayNew>> Kept;
};

template <class T>
TElement ElementOf(const T& record) {
  TElement element(sizeof(T));
  std::memcpy(element.data(), &record, sizeof(T));
  return element;
}

// An element made from the record's description alone: each counted byte array holds a byte less
// than it can, its count saying so, so that its bytes are read and a changed count is seen;
// every other field 0.
TElement DescribedElement(const TKxRecordInfo& record) {
  TElement element(size_t(record.GetSize()));
  for (const TKxRecordField& field : record.Fields()) {
    const TKxRecordField* count = field.countedBy ? record.FindField(QLatin1String(field.countedBy)) : nullptr;
    if (!count) continue;
    for (int32_t b = 0; b < field.width; ++b) element[size_t(field.offset + b)] = char(b + 1);
    const uint64_t bytes = uint64_t(field.width - 1);
    std::memcpy(element.data() + count->offset, &bytes, size_t(std::min<int32_t>(count->width, sizeof bytes)));
  }
  return element;
}

// Typical elements of the records whose fields mean more together than the description tells
// (an extended CAN identifier, a SENT serial message), which between them use every field; the
// other records are read as their described element.
std::vector<TElement> TypicalElements(const TKxRecordInfo& record, TArrays& arrays) {
  const QString name = record.GetName();
  if (name == QLatin1String("TCANMessage")) {
    TCANMessage standard{};
    standard.dwID = 0x123, standard.wDLC = 8, standard.wCRC = 0x1234;
    for (uint8_t i = 0; i < 8; ++i) standard.byarData[i] = uint8_t(i + 1);
    TCANMessage extended = standard;
    extended.dwID = 0x18FEF100, extended.bIDE = 1;
    return {ElementOf(standard), ElementOf(extended)};
  }
  if (name == QLatin1String("TI2CMessage")) {
    TI2CMessage m{};
    m.wAddress = 0x50, m.rClockSpeedMin = 9e4f, m.rClockSpeedMax = 1.1e5f, m.rClockSpeedAverage = 1e5f;
    m.Data = arrays.Make(vtUInt8, {0xAB}).get();
    m.Ack = arrays.Make(vtBool16, {1, 0, 1, 0}).get();
    return {ElementOf(m)};
  }
  if (name == QLatin1String("TUARTMessage")) {
    TUARTMessage word{}, withParity{};
    UARTMessageSetData(word, 'A', 8);
    UARTMessageSetData(withParity, 'B', 7);
    withParity.flags = UART_FLAG_HASPARITY;
    return {ElementOf(word), ElementOf(withParity)};
  }
  if (name == QLatin1String("TDMX512Message")) {
    TDMX512Message m{};
    m.Slots = arrays.Make(vtUInt8, {1, 2, 3}).get();
    return {ElementOf(m)};
  }
  if (name == QLatin1String("TSENTMessage")) {
    TSENTMessage fast{}, serial{};
    fast.byStatus = 3, fast.byDataLength = 6, fast.byChecksum = 5;
    for (uint8_t i = 0; i < 6; ++i) fast.byarData[i] = uint8_t(i + 1);
    serial.dwFlags = SENT_FLAG_IS_SHORT_SERIAL_MESSAGE, serial.byID = 3, serial.byarData[0] = 0x42;
    serial.byDataLength = 1, serial.byChecksum = 2;
    return {ElementOf(fast), ElementOf(serial)};
  }
  if (name == QLatin1String("TFlexRayMessage")) {
    TFlexRayMessage m{};
    m.wFrameID = 7, m.byCycleCount = 3, m.wHeaderCRC = 0x123, m.dwDataCRC = 0x456789;
    m.Data = arrays.Make(vtUInt8, {1, 2}).get();
    return {ElementOf(m)};
  }
  if (name == QLatin1String("TSPIMessage")) return {ElementOf(TSPIMessage{0xABCD, 16})};
  return {DescribedElement(record)};
}

template <class T>
void Moved(char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  value = value * 2 + T(1.5);
  std::memcpy(at, &value, sizeof value);
}

// The element with one field changed: numbers and bytes bit-flipped, Booleans negated, floats
// doubled and moved, an array another with the other elements.
TElement WithField(TElement element, const TKxRecordField& field, TArrays& arrays) {
  char* at = element.data() + field.offset;
  switch (field.kind) {
    case TKxFieldKind::VariantBool: {
      const uint16_t value = field.UnsignedValue(element.data()) ? 0 : 1;
      std::memcpy(at, &value, sizeof value);
      break;
    }
    case TKxFieldKind::Float32: Moved<float>(at); break;
    case TKxFieldKind::Float64: Moved<double>(at); break;
    case TKxFieldKind::Interface: {
      IInterface* held;
      std::memcpy(&held, at, sizeof held);
      const ComPtr<IArrayNew> old = QueryAs<IArrayNew>(held);
      IInterface* other = arrays.Make(old ? old->GetElementType() : vtUInt8, {0, 0, 0x34, 0x12, 0, 0}).get();
      std::memcpy(at, &other, sizeof other);
      break;
    }
    default:
      for (int32_t b = 0; b < field.width; ++b) at[b] = char(at[b] ^ (b % 2 ? 0x5A : 0xA5));
  }
  return element;
}

TElement WithFlag(TElement element, const TKxRecordInfo& record, uint32_t bit) {
  const TKxRecordField& field = *record.FlagField();
  const uint32_t flags = record.FlagWord(element.data()) ^ bit;
  std::memcpy(element.data() + field.offset, &flags, size_t(field.width));
  return element;
}

TEST(BusRecordReaders, EveryReaderShowsEveryFieldAndFlagOfTheDescription) {
  std::set<std::string> missing, leftOutButShown;
  std::set<std::string> leftOut;
  for (const TLeftOut& entry : kLeftOut)
    leftOut.insert(std::string(entry.Record) + ' ' + entry.Reader + ' ' + entry.What);
  int checked = 0;
  for (const TKxRecordInfo* record : AllRecordInfos()) {
    if (!record->IsBusMessage()) continue;
    const TKxElementTypeInfo* type = RecordInfoToTypeInfo(record);
    ASSERT_NE(type, nullptr) << record->GetName().toStdString();
    TArrays arrays;
    const std::vector<TElement> typical = TypicalElements(*record, arrays);
    // Each change of one field or one flag, as its name and the changed typical elements.
    std::vector<std::pair<std::string, std::vector<TElement>>> changes;
    for (const TKxRecordField& field : record->Fields()) {
      if (&field == record->FlagField()) continue;
      std::vector<TElement> changed;
      for (const TElement& element : typical) changed.push_back(WithField(element, field, arrays));
      changes.emplace_back(field.name, changed);
    }
    const bool hasFlagWord =
        std::ranges::any_of(record->Fields(), [](const TKxRecordField& f) { return f.PublicName() == "Flags"; });
    EXPECT_EQ(hasFlagWord, record->Flags() != nullptr)
        << record->GetName().toStdString() << ": a flag word (the field Flags) and a flag set go together";
    if (record->Flags()) {
      ASSERT_NE(record->FlagField(), nullptr) << record->GetName().toStdString();
      for (const TBusFlagName& flag : record->Flags()->Flags) {
        std::vector<TElement> changed;
        for (const TElement& element : typical) changed.push_back(WithFlag(element, *record, flag.Bit));
        changes.emplace_back(flag.Name, changed);
      }
    }
    for (const auto& [readerName, read] : kReaders)
      for (const auto& [what, changed] : changes) {
        bool shown = false;
        for (size_t k = 0; k < typical.size() && !shown; ++k) shown = read(type, typical[k]) != read(type, changed[k]);
        const std::string key = record->GetName().toStdString() + ' ' + readerName + ' ' + what;
        if (!shown && !leftOut.count(key)) missing.insert(key);
        if (shown && leftOut.count(key)) leftOutButShown.insert(key);
        ++checked;
      }
  }
  EXPECT_EQ(missing, std::set<std::string>{}) << "fields and flags a reader does not show";
  EXPECT_EQ(leftOutButShown, std::set<std::string>{}) << "listed as left out, but shown";
  EXPECT_GT(checked, 0);
}

// The flags of one record show as one word each: the grid's the enumerator's without its prefix,
// the tool's its word, the scripts' its name.
TEST(BusRecordReaders, AFlagReadsAsItsNamesSay) {
  TLINMessage lin{};
  lin.dwFlags = LIN_ERR_UART_STOPBIT | LIN_FLAG_CHECKSUM_V2_INVALID;
  const TElement element = ElementOf(lin);
  const TKxElementTypeInfo* type = TypeInfoOf<TLINMessage>();
  EXPECT_NE(GridText(type, element).find("|ERR_UART_STOPBIT CHECKSUM_V2_INVALID|"), std::string::npos);
  EXPECT_NE(ToolText(type, element).find("stop-bit-error= enhanced-checksum-invalid="), std::string::npos);
  const std::string lua = LuaText(type, element);
  EXPECT_NE(lua.find("UARTStopBitError=true;"), std::string::npos) << lua;
  EXPECT_NE(lua.find("ChecksumV2Invalid=true;"), std::string::npos) << lua;
  EXPECT_NE(lua.find("TooFew=false;"), std::string::npos) << lua;
  EXPECT_EQ(DashedWords("HSModeMasterCode"), "hs-mode-master-code");
  EXPECT_EQ(DashedWords("ChecksumV1Invalid"), "checksum-v1-invalid");
  EXPECT_EQ(DashedWords("UARTTooShort"), "uart-too-short");
}

}  // namespace
