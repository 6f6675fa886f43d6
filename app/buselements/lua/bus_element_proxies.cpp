#include "buselements/lua/bus_element_proxies.h"

#include "arrays/bus_message_fields.h"
#include "arrays/uart_message.h"
#include "buselements/element_classes.h"
#include "buselements/lua/record_field_builder.h"
#include "buselements/lua/value_element_proxies.h"
#include "buselements/records/sent_formats.h"

#include <algorithm>

namespace {

template <class Record>
using TProxyFields = TRecordFieldBuilder<TBusElementProxy, Record>;
template <class Record>
using TSubFields = TRecordFieldBuilder<TRecordSubObject, Record>;

template <class Record>
const TKxRecordInfo& RecordInfoOf() {
  return *TypeInfoOf<Record>()->record;
}

// One proxy class: its published class, its sub-object classes, its record type.
struct TBusProxyDescription {
  TPublishedClass Class;
  std::vector<const TPublishedClass*> SubClasses;
  const TKxElementTypeInfo* Type;
};

template <class Record>
TBusProxyDescription* DescribeBusProxy(const QString& className) {
  return new TBusProxyDescription{
      TPublishedClass(className, &TCustomElementProxy::BaseClass()), {}, TypeInfoOf<Record>()};
}

TPublishedClass* NewProxySubClass(const QString& name) { return new TPublishedClass(name); }

// The flag object of a record: one property per flag of its set, by the flag's name, in bit order.
template <class Record>
TPublishedClass* NewFlagsClass(const char* name) {
  TPublishedClass* flags = NewProxySubClass(QString::fromLatin1(name));
  TSubFields<Record>(*flags).Flags(RecordInfoOf<Record>());
  return flags;
}

const TBusProxyDescription& I2CProxy() {
  static const TBusProxyDescription* d = [] {
    const TKxRecordInfo& record = RecordInfoOf<TI2CMessage>();
    auto* d = DescribeBusProxy<TI2CMessage>(QStringLiteral("TElementProxyI2C"));
    d->SubClasses = {NewFlagsClass<TI2CMessage>("TI2CFlags")};
    TProxyFields<TI2CMessage>(d->Class)
        .Fields(record, {"Address"})
        .Sub("Flags", 0)
        .Fields(record, {"Data"})
        .Tri("DataAck", [](const TI2CMessage& m) { return I2CMessageDataAck(m); })
        .Tri("AddressAck", [](const TI2CMessage& m) { return I2CMessageAddressAck(m); })
        .Fields(record, {"ClockSpeedMin", "ClockSpeedMax", "ClockSpeedAverage"});
    return d;
  }();
  return *d;
}

const TBusProxyDescription& UARTProxy() {
  static const TBusProxyDescription* d = [] {
    auto* d = DescribeBusProxy<TUARTMessage>(QStringLiteral("TElementProxyUART"));
    TPublishedClass* flags = NewProxySubClass(QStringLiteral("TUARTFlags"));
    // What the word's kind and checks say first; the flags these do not name follow.
    TSubFields<TUARTMessage>(*flags)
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
        .Flag("Valid", [](const TUARTMessage& m) { return UARTMessageValid(m); })
        .Flags(RecordInfoOf<TUARTMessage>());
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
    const TKxRecordInfo& record = RecordInfoOf<TCANMessage>();
    auto* d = DescribeBusProxy<TCANMessage>(QStringLiteral("TElementProxyCAN"));
    d->SubClasses = {NewFlagsClass<TCANMessage>("TCANFlags")};
    TProxyFields<TCANMessage>(d->Class)
        .Fields(record, {"ID", "RTR", "IDE", "R1", "R0", "CRCDelimiter", "Acknowledged", "DLC"})
        .Unsigned("DataLength", TypeInfoWord(),
                  [](const TCANMessage& m) -> uint32_t { return std::min<uint32_t>(m.wDLC, 8); })
        .Fields(record, {"Data", "CRC"})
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
    auto* d = DescribeBusProxy<TCANMessage>(QStringLiteral("TElementProxyJ1939"));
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
    auto* d = DescribeBusProxy<TCANMessage>(QStringLiteral("TElementProxyCANopen"));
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
    auto* d = DescribeBusProxy<TSPIMessage>(QStringLiteral("TElementProxySPI"));
    TProxyFields<TSPIMessage>(d->Class).Fields(RecordInfoOf<TSPIMessage>(), {"Value", "ValueSize"});
    return d;
  }();
  return *d;
}

const TBusProxyDescription& LINProxy() {
  static const TBusProxyDescription* d = [] {
    const TKxRecordInfo& record = RecordInfoOf<TLINMessage>();
    auto* d = DescribeBusProxy<TLINMessage>(QStringLiteral("TElementProxyLIN"));
    d->SubClasses = {NewFlagsClass<TLINMessage>("TLINFlags")};
    TProxyFields<TLINMessage>(d->Class)
        .Fields(record, {"PID"})
        .Unsigned("FID", TypeInfoByte(), [](const TLINMessage& m) -> uint32_t { return LINMessageFrameID(m); })
        .Sub("Flags", 0)
        .Fields(record, {"Data", "Checksum"});
    return d;
  }();
  return *d;
}

const TBusProxyDescription& DMX512Proxy() {
  static const TBusProxyDescription* d = [] {
    const TKxRecordInfo& record = RecordInfoOf<TDMX512Message>();
    auto* d = DescribeBusProxy<TDMX512Message>(QStringLiteral("TElementProxyDMX512"));
    TPublishedClass* flags = NewFlagsClass<TDMX512Message>("TDMX512Flags");
    TSubFields<TDMX512Message>(*flags).Flag("Valid", [](const TDMX512Message& m) { return DMX512MessageValid(m); });
    d->SubClasses = {flags};
    TProxyFields<TDMX512Message>(d->Class).Fields(record, {"StartCode"}).Sub("Flags", 0).Fields(record, {"Slots"});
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
    const TKxRecordInfo& record = RecordInfoOf<TSENTMessage>();
    auto* d = DescribeBusProxy<TSENTMessage>(QStringLiteral("TElementProxySENT"));
    TPublishedClass* flags = NewFlagsClass<TSENTMessage>("TSENTFlags");
    TSubFields<TSENTMessage>(*flags).Flag("Valid", [](const TSENTMessage& m) { return SENTMessageValid(m); });
    d->SubClasses = {flags};
    for (const TSENTFormat& format : SENTFormats()) {
      auto* cls = NewProxySubClass(QString::fromLatin1(format.ClassName));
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
    fields.Fields(record, {"Status", "Data", "Checksum", "ID"})
        .Sub("Flags", 0)
        .Available("SerialValue", TypeInfoCardinal(), &SENTMessageSerialValue);
    for (size_t i = 0; i < SENTFormats().size(); ++i) fields.Sub(SENTFormats()[i].Object, i + 1);
    return d;
  }();
  return *d;
}

const TBusProxyDescription& FlexRayProxy() {
  static const TBusProxyDescription* d = [] {
    const TKxRecordInfo& record = RecordInfoOf<TFlexRayMessage>();
    auto* d = DescribeBusProxy<TFlexRayMessage>(QStringLiteral("TElementProxyFlexRay"));
    d->SubClasses = {NewFlagsClass<TFlexRayMessage>("TFlexRayFlags")};
    TProxyFields<TFlexRayMessage>(d->Class)
        .Fields(record, {"FrameID", "CycleCount"})
        .Sub("Flags", 0)
        .Fields(record, {"Data", "HeaderCRC", "DataCRC"});
    return d;
  }();
  return *d;
}

// The proxy of a record that has none of its own: every field of its description by its public
// name in field order, the flag word as the flag object "Flags". "TElementProxy" and the record's
// name without its "T" and "Message" name the class: scripts call it by that name.
QString RecordProxyName(const TKxRecordInfo& record) {
  QString name = record.GetName().mid(1);
  if (name.endsWith(QLatin1String("Message"))) name.chop(7);
  return name;
}

template <class Record>
const TBusProxyDescription& RecordProxy() {
  static const TBusProxyDescription* d = [] {
    const TKxRecordInfo& record = RecordInfoOf<Record>();
    const QString name = RecordProxyName(record);
    auto* d = DescribeBusProxy<Record>(QStringLiteral("TElementProxy") + name);
    if (record.FlagField()) {
      TPublishedClass* flags = NewProxySubClass(QLatin1Char('T') + name + QStringLiteral("Flags"));
      TSubFields<Record>(*flags).Flags(record);
      d->SubClasses = {flags};
    }
    TProxyFields<Record> fields(d->Class);
    for (const TKxRecordField& field : record.Fields())
      if (&field == record.FlagField())
        fields.Sub("Flags", 0);
      else
        fields.Field(record, field);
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

template <class Record>
void AppendRecordProxy(QList<const TElementProxyClass*>& classes) {
  const TKxElementTypeInfo* type = TypeInfoOf<Record>();
  if (std::ranges::any_of(classes, [type](const TElementProxyClass* cls) { return cls->ElementType == type; })) return;
  static const TElementProxyClass cls{RecordProxy<Record>().Class.ClassName(), &CreateBusProxy<RecordProxy<Record>>,
                                      type};
  classes.append(&cls);
}

}  // namespace

void AppendRecordProxyClasses(QList<const TElementProxyClass*>& classes) {
#define APPEND_RECORD_PROXY(T, ...) AppendRecordProxy<T>(classes);
  KX_FOR_EACH_BUS_RECORD(APPEND_RECORD_PROXY)
#undef APPEND_RECORD_PROXY
}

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
