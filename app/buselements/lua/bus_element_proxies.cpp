#include "buselements/lua/bus_element_proxies.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_message_fields.h"
#include "arrays/uart_message.h"
#include "buselements/element_classes.h"
#include "buselements/lua/record_field_builder.h"
#include "buselements/lua/value_element_proxies.h"
#include "buselements/records/sent_formats.h"

#include <algorithm>

namespace {

QByteArray FixedRecordBytes(const TByteArray8& data, uint32_t length) {
  return QByteArray(reinterpret_cast<const char*>(&data[0]), qsizetype(std::min<uint32_t>(length, 8)));
}

QByteArray ByteArrayFieldItems(IInterface* field) {
  const auto bytes = TypedArray<uint8_t>(QueryAs<IArrayNew>(field));
  QByteArray result;
  if (!bytes) return result;
  for (int64_t i = bytes->GetLow(); i <= bytes->GetHigh(); ++i) result.append(char(bytes->GetItem(i)));
  return result;
}

template <class Record>
using TProxyFields = TRecordFieldBuilder<TBusElementProxy, Record>;
template <class Record>
using TSubFields = TRecordFieldBuilder<TRecordSubObject, Record>;

// One proxy class: its published class, its sub-object classes, its record type.
struct TBusProxyDescription {
  TPublishedClass Class;
  std::vector<const TPublishedClass*> SubClasses;
  const TKxElementTypeInfo* Type;
};

template <class Record>
TBusProxyDescription* DescribeBusProxy(const char* className) {
  auto* d = new TBusProxyDescription{
      TPublishedClass(QString::fromLatin1(className), &TCustomElementProxy::BaseClass()), {}, TypeInfoOf<Record>()};
  return d;
}

const TPublishedClass* NewProxySubClass(const char* name) { return new TPublishedClass(QString::fromLatin1(name)); }
TPublishedClass& MutableProxyClass(const TPublishedClass* cls) { return const_cast<TPublishedClass&>(*cls); }

const TBusProxyDescription& I2CProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TI2CMessage>("TElementProxyI2C");
    const TPublishedClass* flags = NewProxySubClass("TI2CFlags");
    TSubFields<TI2CMessage>(MutableProxyClass(flags))
        .Flag("Read_", [](const TI2CMessage& m) { return I2CMessageIsRead(m); })
        .Flag("TenBitAddress", [](const TI2CMessage& m) { return I2CMessageIsTenBitAddress(m); })
        .Flag("Stop", [](const TI2CMessage& m) { return I2CMessageHasStop(m); })
        .Flag("ReservedAddress", [](const TI2CMessage& m) { return I2CMessageIsReservedAddress(m); })
        .Flag("GeneralCallAddress", [](const TI2CMessage& m) { return I2CMessageIsGeneralCallAddress(m); })
        .Flag("StartByte", [](const TI2CMessage& m) { return I2CMessageIsStartByte(m); })
        .Flag("CBusAddress", [](const TI2CMessage& m) { return I2CMessageIsCBusAddress(m); })
        .Flag("DeviceID", [](const TI2CMessage& m) { return I2CMessageIsDeviceID(m); })
        .Flag("HSModeMasterCode", [](const TI2CMessage& m) { return I2CMessageIsHSModeMasterCode(m); })
        .Flag("ReservedForFuturePurposes",
              [](const TI2CMessage& m) { return I2CMessageIsReservedForFuturePurposes(m); });
    d->SubClasses = {flags};
    TProxyFields<TI2CMessage>(d->Class)
        .Unsigned("Address", TypeInfoWord(), [](const TI2CMessage& m) -> uint32_t { return m.wAddress; })
        .Sub("Flags", 0)
        .Bytes("Data", [](const TI2CMessage& m) { return ByteArrayFieldItems(m.Data); })
        .Tri("DataAck", [](const TI2CMessage& m) { return I2CMessageDataAck(m); })
        .Tri("AddressAck", [](const TI2CMessage& m) { return I2CMessageAddressAck(m); })
        .Float("ClockSpeedMin", [](const TI2CMessage& m) { return m.rClockSpeedMin; })
        .Float("ClockSpeedMax", [](const TI2CMessage& m) { return m.rClockSpeedMax; })
        .Float("ClockSpeedAverage", [](const TI2CMessage& m) { return m.rClockSpeedAverage; });
    return d;
  }();
  return *d;
}

const TBusProxyDescription& UARTProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TUARTMessage>("TElementProxyUART");
    const TPublishedClass* flags = NewProxySubClass("TUARTFlags");
    TSubFields<TUARTMessage>(MutableProxyClass(flags))
        .Flag("IsBreak", [](const TUARTMessage& m) { return UARTMessageIsBreak(m); })
        .Flag("IsData", [](const TUARTMessage& m) { return UARTMessageIsData(m); })
        .Flag("IsMarkAfterBreak", [](const TUARTMessage& m) { return UARTMessageIsMarkAfterBreak(m); })
        .Flag("IsAddress", [](const TUARTMessage& m) { return UARTMessageIsAddress(m); })
        .Flag("HasParity", [](const TUARTMessage& m) { return UARTMessageHasParity(m); })
        .Tri("ParityValid",
             [](const TUARTMessage& m) {
               return UARTMessageHasParity(m) ? (UARTMessageParityValid(m) ? tsTrue : tsFalse) : tsUndefined;
             })
        .Flag("HasStopBit", [](const TUARTMessage& m) { return UARTMessageHasStopBit(m); })
        .Tri("StopBitValid",
             [](const TUARTMessage& m) {
               return UARTMessageHasStopBit(m) ? (UARTMessageStopBitValid(m) ? tsTrue : tsFalse) : tsUndefined;
             })
        .Flag("Valid", [](const TUARTMessage& m) { return UARTMessageValid(m); });
    d->SubClasses = {flags};
    TProxyFields<TUARTMessage>(d->Class)
        .Unsigned("Data", TypeInfoWord(), [](const TUARTMessage& m) -> uint32_t { return UARTMessageData(m); })
        .Unsigned("DataSize", TypeInfoByte(), [](const TUARTMessage& m) -> uint32_t { return UARTMessageDataSize(m); })
        .Sub("Flags", 0);
    return d;
  }();
  return *d;
}

const TBusProxyDescription& CANProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TCANMessage>("TElementProxyCAN");
    const TPublishedClass* flags = NewProxySubClass("TCANFlags");
    static constexpr struct {
      const char* Name;
      uint32_t Bit;
    } kBits[] = {{"ErrorStart", 0},    {"ErrorID", 1},  {"ErrorRTR", 2},   {"ErrorSRR", 3},
                 {"ErrorR1", 4},       {"ErrorR0", 5},  {"ErrorDLC", 6},   {"ErrorCRC", 7},
                 {"ErrorCRCDelim", 8}, {"ErrorAck", 9}, {"ErrorSize", 14}, {"ErrorInvalid", 15}};
    for (const auto& bit : kBits) {
      const uint32_t mask = 1u << bit.Bit;
      MutableProxyClass(flags).AddProperty(
          {QString::fromLatin1(bit.Name),
           TypeInfoTriState(),
           TLuaDirectGetter(TLuaDirectGetter::TTriStateRead([mask](const TPublishedObject& o) {
             const auto* m = static_cast<const TCANMessage*>(static_cast<const TRecordSubObject&>(o).RecordAddress());
             return m ? ((m->dwFlags & mask) ? tsTrue : tsFalse) : tsUndefined;
           })),
           {}});
    }
    d->SubClasses = {flags};
    TProxyFields<TCANMessage>(d->Class)
        .Unsigned("ID", TypeInfoCardinal(), [](const TCANMessage& m) { return m.dwID; })
        .Flag("RTR", [](const TCANMessage& m) { return m.bRTR != 0; })
        .Flag("IDE", [](const TCANMessage& m) { return m.bIDE != 0; })
        .Flag("R1", [](const TCANMessage& m) { return m.bR1 != 0; })
        .Flag("R0", [](const TCANMessage& m) { return m.bR0 != 0; })
        .Flag("CRCDelimiter", [](const TCANMessage& m) { return m.bCRCDelimiter != 0; })
        .Flag("Acknowledged", [](const TCANMessage& m) { return m.bAcknowledged != 0; })
        .Unsigned("DLC", TypeInfoWord(), [](const TCANMessage& m) -> uint32_t { return m.wDLC; })
        .Unsigned("DataLength", TypeInfoWord(),
                  [](const TCANMessage& m) -> uint32_t { return std::min<uint32_t>(m.wDLC, 8); })
        .Bytes("Data", [](const TCANMessage& m) { return FixedRecordBytes(m.byarData, m.wDLC); })
        .Unsigned("CRC", TypeInfoWord(), [](const TCANMessage& m) -> uint32_t { return m.wCRC; })
        .Sub("Flags", 0);
    return d;
  }();
  return *d;
}

template <class Value, bool (*Read)(const TCANMessage&, Value&)>
bool WidenedCANField(const TCANMessage& m, uint32_t& value) {
  Value v{};
  const bool available = Read(m, v);
  value = available ? uint32_t(v) : 0;
  return available;
}

const TBusProxyDescription& J1939Proxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TCANMessage>("TElementProxyJ1939");
    TProxyFields<TCANMessage>(d->Class)
        .Available("Priority", TypeInfoWord(), &WidenedCANField<uint16_t, CANMessageJ1939Priority>)
        .Available("PGN", TypeInfoCardinal(), &CANMessageJ1939PGN)
        .Available("SourceAddress", TypeInfoCardinal(), &CANMessageJ1939SourceAddress)
        .Tri("Reserved", &CANMessageJ1939Reserved)
        .Tri("DataPage", &CANMessageJ1939DataPage)
        .Available("PDUFormat", TypeInfoCardinal(), &CANMessageJ1939PDUFormat)
        .Available("PDUSpecific", TypeInfoCardinal(), &CANMessageJ1939PDUSpecific);
    return d;
  }();
  return *d;
}

const TBusProxyDescription& CANopenProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TCANMessage>("TElementProxyCANopen");
    TProxyFields<TCANMessage>(d->Class)
        .Available("NodeID", TypeInfoWord(), &WidenedCANField<uint16_t, CANMessageCANopenNodeID>)
        .Available("FunctionCode", TypeInfoWord(), &WidenedCANField<uint16_t, CANMessageCANopenFunctionCode>)
        .Text("ObjectName", [](const TCANMessage& m) {
          QString name;
          return CANMessageCANopenObjectName(m, name) ? name : QString();
        });
    return d;
  }();
  return *d;
}

const TBusProxyDescription& SPIProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TSPIMessage>("TElementProxySPI");
    TProxyFields<TSPIMessage>(d->Class)
        .Unsigned("Value", TypeInfoCardinal(), [](const TSPIMessage& m) { return m.dwValue; })
        .Unsigned("ValueSize", TypeInfoByte(), [](const TSPIMessage& m) -> uint32_t { return m.byValueSize; });
    return d;
  }();
  return *d;
}

// A flag object whose properties are single bits of the record's flag word.
template <class Record, class Word>
const TPublishedClass* BitFlagsClass(const char* className, Word Record::*field,
                                     std::initializer_list<std::pair<const char*, uint32_t>> bits) {
  auto* cls = new TPublishedClass(QString::fromLatin1(className));
  for (const auto& [name, bit] : bits) {
    const uint32_t mask = 1u << bit;
    cls->AddProperty({QString::fromLatin1(name),
                      TypeInfoTriState(),
                      TLuaDirectGetter(TLuaDirectGetter::TTriStateRead([mask, field](const TPublishedObject& o) {
                        const auto* m =
                            static_cast<const Record*>(static_cast<const TRecordSubObject&>(o).RecordAddress());
                        return m ? ((uint32_t(m->*field) & mask) ? tsTrue : tsFalse) : tsUndefined;
                      })),
                      {}});
  }
  return cls;
}

const TBusProxyDescription& LINProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TLINMessage>("TElementProxyLIN");
    d->SubClasses = {BitFlagsClass<TLINMessage>("TLINFlags", &TLINMessage::dwFlags,
                                                {{"UARTStopBitError", 1},
                                                 {"UARTTooShort", 2},
                                                 {"TooFew", 3},
                                                 {"TooMany", 4},
                                                 {"SyncInvalid", 5},
                                                 {"ParityInvalid", 6},
                                                 {"ChecksumV1Invalid", 7},
                                                 {"ChecksumV2Invalid", 8}})};
    TProxyFields<TLINMessage>(d->Class)
        .Unsigned("PID", TypeInfoByte(), [](const TLINMessage& m) -> uint32_t { return m.byPID; })
        .Unsigned("FID", TypeInfoByte(), [](const TLINMessage& m) -> uint32_t { return LINMessageFrameID(m); })
        .Sub("Flags", 0)
        .Bytes("Data", [](const TLINMessage& m) { return FixedRecordBytes(m.byarData, m.wDataLength); })
        .Unsigned("Checksum", TypeInfoByte(), [](const TLINMessage& m) -> uint32_t { return m.byChecksum; });
    return d;
  }();
  return *d;
}

const TBusProxyDescription& DMX512Proxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TDMX512Message>("TElementProxyDMX512");
    const TPublishedClass* flags = BitFlagsClass<TDMX512Message>(
        "TDMX512Flags", &TDMX512Message::dwFlags,
        {{"UARTStopBitError", 1}, {"UARTTooShortError", 2}, {"TooMany", 3}, {"NoStartCode", 4}});
    TSubFields<TDMX512Message>(MutableProxyClass(flags)).Flag("Valid", [](const TDMX512Message& m) {
      return DMX512MessageValid(m);
    });
    d->SubClasses = {flags};
    TProxyFields<TDMX512Message>(d->Class)
        .Unsigned("StartCode", TypeInfoByte(), [](const TDMX512Message& m) -> uint32_t { return m.byStartCode; })
        .Sub("Flags", 0)
        .Bytes("Slots", [](const TDMX512Message& m) { return ByteArrayFieldItems(m.Slots); });
    return d;
  }();
  return *d;
}

// The fast-channel format objects of SENT frames, in the order the proxy owns them.
struct TSENTFormat {
  const char* Object;
  const char* ClassName;
  std::vector<std::pair<const char*, bool (*)(const TSENTMessage&, uint32_t&)>> Fields;
};

const std::vector<TSENTFormat>& SENTFormats() {
  static const std::vector<TSENTFormat> formats = {
      {"H1", "TSENTH1", {{"Channel1", SENTMessageH1Channel1}, {"Channel2", SENTMessageH1Channel2}}},
      {"H2", "TSENTH2", {{"Channel", SENTMessageH2Channel}}},
      {"H3", "TSENTH3", {{"Channel", SENTMessageH3Channel}}},
      {"H4", "TSENTH4", {{"Channel", SENTMessageH4Channel}, {"Counter", SENTMessageH4Counter}}},
      {"H5", "TSENTH5", {{"Channel", SENTMessageH5Channel}}},
      {"H6", "TSENTH6", {{"Channel1", SENTMessageH6Channel1}, {"Channel2", SENTMessageH6Channel2}}},
      {"H7", "TSENTH7", {{"Channel1", SENTMessageH7Channel1}, {"Channel2", SENTMessageH7Channel2}}},
      {"F1_1",
       "TSENTF1_1",
       {{"FrameControl", SENTMessageFrameControl},
        {"Channel", SENTMessageF1_1Channel},
        {"AppData", SENTMessageF1_1AppData}}},
      {"F1_2", "TSENTF1_2", {{"FrameControl", SENTMessageFrameControl}, {"Channel", SENTMessageF1_2Channel}}},
      {"F1_3", "TSENTF1_3", {{"FrameControl", SENTMessageFrameControl}, {"Channel", SENTMessageF1_3Channel}}},
      {"F1_4",
       "TSENTF1_4",
       {{"FrameControl", SENTMessageFrameControl},
        {"Counter", SENTMessageF1_4Counter},
        {"Channel", SENTMessageF1_4Channel},
        {"AppData", SENTMessageF1_4AppData}}},
      {"F1_5",
       "TSENTF1_5",
       {{"FrameControl", SENTMessageFrameControl},
        {"Counter", SENTMessageF1_5Counter},
        {"Channel", SENTMessageF1_5Channel}}},
      {"F1_6",
       "TSENTF1_6",
       {{"FrameControl", SENTMessageFrameControl},
        {"Counter", SENTMessageF1_6Counter},
        {"Channel", SENTMessageF1_6Channel}}},
      {"F2_1",
       "TSENTF2_1",
       {{"FrameControl", SENTMessageFrameControl},
        {"Channel", SENTMessageF2_1Channel},
        {"AppData", SENTMessageF2_1AppData}}},
      {"F2_2", "TSENTF2_2", {{"FrameControl", SENTMessageFrameControl}, {"Channel", SENTMessageF2_2Channel}}},
      {"F2_3", "TSENTF2_3", {{"FrameControl", SENTMessageFrameControl}, {"Channel", SENTMessageF2_3Channel}}},
      {"F2_4",
       "TSENTF2_4",
       {{"FrameControl", SENTMessageFrameControl},
        {"Counter", SENTMessageF2_4Counter},
        {"Channel", SENTMessageF2_4Channel}}},
      {"F3_1",
       "TSENTF3_1",
       {{"FrameControl", SENTMessageFrameControl},
        {"Channel1", SENTMessageF3_1Channel1},
        {"Channel2", SENTMessageF3_1Channel2}}},
      {"F3_2",
       "TSENTF3_2",
       {{"FrameControl", SENTMessageFrameControl},
        {"Channel1", SENTMessageF3_2Channel1},
        {"Channel2", SENTMessageF3_2Channel2}}},
      {"F3_4",
       "TSENTF3_4",
       {{"FrameControl", SENTMessageFrameControl},
        {"Channel1", SENTMessageF3_4Channel1},
        {"Channel2", SENTMessageF3_4Channel2}}},
      {"F3_5",
       "TSENTF3_5",
       {{"FrameControl", SENTMessageFrameControl},
        {"Counter", SENTMessageF3_5Counter},
        {"Channel1", SENTMessageF3_5Channel1},
        {"Channel2", SENTMessageF3_5Channel2}}},
  };
  return formats;
}

const TBusProxyDescription& SENTProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TSENTMessage>("TElementProxySENT");
    const TPublishedClass* flags = BitFlagsClass<TSENTMessage>("TSENTFlags", &TSENTMessage::dwFlags,
                                                               {{"ChecksumInvalid", 0},
                                                                {"TooFew", 1},
                                                                {"TooMany", 2},
                                                                {"PulseTooShort", 3},
                                                                {"IsShortSerialmessage", 4},
                                                                {"IsEnhancedSerialMessage", 5},
                                                                {"EnhancedConfigData16Bit", 6}});
    TSubFields<TSENTMessage>(MutableProxyClass(flags)).Flag("Valid", [](const TSENTMessage& m) {
      return SENTMessageValid(m);
    });
    d->SubClasses = {flags};
    for (const TSENTFormat& format : SENTFormats()) {
      auto* cls = new TPublishedClass(QString::fromLatin1(format.ClassName));
      TSubFields<TSENTMessage> fields(*cls);
      for (const auto& [name, read] : format.Fields) fields.Available(name, TypeInfoCardinal(), read);
      if (std::string_view(format.Object) == "H4")
        fields.Tri("ChannelValid", [](const TSENTMessage& m) {
          bool valid = false;
          return SENTMessageH4ChannelValid(m, valid) ? (valid ? tsTrue : tsFalse) : tsUndefined;
        });
      d->SubClasses.push_back(cls);
    }
    TProxyFields<TSENTMessage> fields(d->Class);
    fields.Unsigned("Status", TypeInfoByte(), [](const TSENTMessage& m) -> uint32_t { return m.byStatus; })
        .Bytes("Data", [](const TSENTMessage& m) { return FixedRecordBytes(m.byarData, m.byDataLength); })
        .Unsigned("Checksum", TypeInfoByte(), [](const TSENTMessage& m) -> uint32_t { return m.byChecksum; })
        .Unsigned("ID", TypeInfoByte(), [](const TSENTMessage& m) -> uint32_t { return m.byID; })
        .Sub("Flags", 0)
        .Available("SerialValue", TypeInfoCardinal(), &SENTMessageSerialValue);
    for (size_t i = 0; i < SENTFormats().size(); ++i) fields.Sub(SENTFormats()[i].Object, i + 1);
    return d;
  }();
  return *d;
}

const TBusProxyDescription& FlexRayProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TFlexRayMessage>("TElementProxyFlexRay");
    d->SubClasses = {BitFlagsClass<TFlexRayMessage>("TFlexRayFlags", &TFlexRayMessage::wFlags,
                                                    {{"Reserved", 0},
                                                     {"PayloadPreamble", 1},
                                                     {"NullFrame", 2},
                                                     {"SyncFrame", 3},
                                                     {"StartupFrame", 4},
                                                     {"HeaderCRCInvalid", 5},
                                                     {"DataCRCInvalid", 6},
                                                     {"FrameEndError", 7}})};
    TProxyFields<TFlexRayMessage>(d->Class)
        .Unsigned("FrameID", TypeInfoWord(), [](const TFlexRayMessage& m) -> uint32_t { return m.wFrameID; })
        .Unsigned("CycleCount", TypeInfoByte(), [](const TFlexRayMessage& m) -> uint32_t { return m.byCycleCount; })
        .Sub("Flags", 0)
        .Bytes("Data", [](const TFlexRayMessage& m) { return ByteArrayFieldItems(m.Data); })
        .Unsigned("HeaderCRC", TypeInfoWord(), [](const TFlexRayMessage& m) -> uint32_t { return m.wHeaderCRC; })
        .Unsigned("DataCRC", TypeInfoCardinal(), [](const TFlexRayMessage& m) { return m.dwDataCRC; });
    return d;
  }();
  return *d;
}

template <const TBusProxyDescription& (*Description)()>
std::unique_ptr<TCustomElementProxy> CreateBusProxy() {
  const TBusProxyDescription& d = Description();
  return std::make_unique<TBusElementProxy>(d.Class, d.Type, d.SubClasses);
}

template <const TBusProxyDescription& (*Description)()>
void CatalogueBusProxy() {
  static const TElementProxyClass cls{Description().Class.ClassName(), &CreateBusProxy<Description>,
                                      Description().Type};
  CatalogueElementProxyClass(cls);
}

}  // namespace

void CatalogueElementProxyClasses() {
  CatalogueBusProxy<I2CProxy>();
  CatalogueBusProxy<UARTProxy>();
  CatalogueBusProxy<CANProxy>();
  CatalogueBusProxy<J1939Proxy>();
  CatalogueBusProxy<CANopenProxy>();
  CatalogueBusProxy<SPIProxy>();
  CatalogueBusProxy<LINProxy>();
  CatalogueBusProxy<DMX512Proxy>();
  CatalogueBusProxy<SENTProxy>();
  CatalogueBusProxy<FlexRayProxy>();
  CatalogueValueElementProxies();
}
