#include "arrays/host_types.h"

#include "arrays/bus_flags.h"

#include <array>
#include <cstddef>

namespace {

using K = TKxFieldKind;
#define FIELD(rec, f, kind, help) \
  TKxRecordField { #f, int32_t(offsetof(rec, f)), int32_t(sizeof(rec::f)), kind, help }
// A byte array of which the field count gives how many bytes count.
#define COUNTED_FIELD(rec, f, kind, help, count) \
  TKxRecordField { #f, int32_t(offsetof(rec, f)), int32_t(sizeof(rec::f)), kind, help, #count }

const TKxRecordField kIndex32Fields[] = {FIELD(TIndex32, nIndex, K::Int32, "")};
const TKxRecordField kIndex64Fields[] = {FIELD(TIndex64, nIndex, K::Int64, "")};
const TKxRecordField kIndexFloat32Fields[] = {FIELD(TIndexFloat32, rIndex, K::Float32, "")};
const TKxRecordField kIndexFloat64Fields[] = {FIELD(TIndexFloat64, rIndex, K::Float64, "")};
const TKxRecordField kSection32Fields[] = {FIELD(TSection32, nBegin, K::Int32, ""),
                                           FIELD(TSection32, nEnd, K::Int32, "")};
const TKxRecordField kSection64Fields[] = {FIELD(TSection64, nBegin, K::Int64, ""),
                                           FIELD(TSection64, nEnd, K::Int64, "")};
const TKxRecordField kSectionFloat32Fields[] = {FIELD(TSectionFloat32, rBegin, K::Float32, ""),
                                                FIELD(TSectionFloat32, rEnd, K::Float32, "")};
const TKxRecordField kSectionFloat64Fields[] = {FIELD(TSectionFloat64, rBegin, K::Float64, ""),
                                                FIELD(TSectionFloat64, rEnd, K::Float64, "")};

const TKxRecordField kCANFields[] = {
    FIELD(TCANMessage, dwID, K::UInt32, "11 or 29 bit ID, depending on bIDE. Highest bits are always used."),
    FIELD(TCANMessage, bRTR, K::VariantBool, "Remote Transmission Request bit"),
    FIELD(TCANMessage, bIDE, K::VariantBool, "Extended ID is used"),
    FIELD(TCANMessage, bR1, K::VariantBool, "Reserved bit. Should be 0. (Only valid when bIDE is set)"),
    FIELD(TCANMessage, bR0, K::VariantBool, "Reserved bit. Should be 0."),
    FIELD(TCANMessage, wDLC, K::UInt16, "Data Length Code: 0..8 bytes"),
    COUNTED_FIELD(TCANMessage, byarData, K::ByteArray8, "", wDLC),
    FIELD(TCANMessage, wCRC, K::UInt16, "15 bits CRC"),
    FIELD(TCANMessage, bCRCDelimiter, K::VariantBool, ""),
    FIELD(TCANMessage, bAcknowledged, K::VariantBool, ""),
    FIELD(TCANMessage, dwFlags, K::UInt32, "Flags"),
};
const TKxRecordField kI2CFields[] = {
    FIELD(TI2CMessage, wAddress, K::UInt16, "7 or 10 bit address. Lowest bits are used."),
    FIELD(TI2CMessage, dwFlags, K::UInt32, ""),
    FIELD(TI2CMessage, Data, K::Interface, ""),
    FIELD(TI2CMessage, Ack, K::Interface, ""),
    FIELD(TI2CMessage, rClockSpeedMin, K::Float32, ""),
    FIELD(TI2CMessage, rClockSpeedMax, K::Float32, ""),
    FIELD(TI2CMessage, rClockSpeedAverage, K::Float32, ""),
};
const TKxRecordField kProfibusFields[] = {
    FIELD(TProfibusMessage, bySD, K::UInt8, ""),   FIELD(TProfibusMessage, byLE, K::UInt8, ""),
    FIELD(TProfibusMessage, byLEr, K::UInt8, ""),  FIELD(TProfibusMessage, byDA, K::UInt8, ""),
    FIELD(TProfibusMessage, bySA, K::UInt8, ""),   FIELD(TProfibusMessage, byFC, K::UInt8, ""),
    FIELD(TProfibusMessage, byDSAP, K::UInt8, ""), FIELD(TProfibusMessage, bySSAP, K::UInt8, ""),
    FIELD(TProfibusMessage, DU, K::Interface, ""), FIELD(TProfibusMessage, byFCS, K::UInt8, ""),
    FIELD(TProfibusMessage, byED, K::UInt8, ""),   FIELD(TProfibusMessage, dwFlags, K::UInt32, ""),
};
const TKxRecordField kSPIFields[] = {
    FIELD(TSPIMessage, dwValue, K::UInt32, ""),
    FIELD(TSPIMessage, byValueSize, K::UInt8, ""),
};
const TKxRecordField kUARTFields[] = {
    FIELD(TUARTMessage, Data, K::UInt16, "Lowest 9 bit = data, highest 4 bit = data size: 5..9"),
    FIELD(TUARTMessage, flags, K::UInt16, ""),
};
const TKxRecordField kLINFields[] = {
    FIELD(TLINMessage, byPID, K::UInt8, "Protected identifier field"),
    FIELD(TLINMessage, wDataLength, K::UInt16, "Data Length Code: 0..8 bytes"),
    COUNTED_FIELD(TLINMessage, byarData, K::ByteArray8, "", wDataLength),
    FIELD(TLINMessage, byChecksum, K::UInt8, ""),
    FIELD(TLINMessage, dwFlags, K::UInt32, ""),
};
const TKxRecordField kDMX512Fields[] = {
    FIELD(TDMX512Message, Slots, K::Interface, ""),
    FIELD(TDMX512Message, dwFlags, K::UInt32, ""),
    FIELD(TDMX512Message, byStartCode, K::UInt8, ""),
};
const TKxRecordField kSENTFields[] = {
    FIELD(TSENTMessage, byStatus, K::UInt8, "Status and slow communication"),
    FIELD(TSENTMessage, byChecksum, K::UInt8, ""),
    FIELD(TSENTMessage, byID, K::UInt8, "Message ID only used in short or enhanced serial message"),
    FIELD(TSENTMessage, byDataLength, K::UInt8, "Data Length, in nibbles for non-serial, in bytes for serial message"),
    COUNTED_FIELD(TSENTMessage, byarData, K::ByteArray8, "Data in nibbles for non-serial, in bytes for serial message",
                  byDataLength),
    FIELD(TSENTMessage, dwFlags, K::UInt32, ""),
};
const TKxRecordField kFlexRayFields[] = {
    FIELD(TFlexRayMessage, Data, K::Interface, ""),    FIELD(TFlexRayMessage, dwDataCRC, K::UInt32, ""),
    FIELD(TFlexRayMessage, wFlags, K::UInt16, ""),     FIELD(TFlexRayMessage, wFrameID, K::UInt16, ""),
    FIELD(TFlexRayMessage, wHeaderCRC, K::UInt16, ""), FIELD(TFlexRayMessage, byCycleCount, K::UInt8, ""),
};
#undef FIELD
#undef COUNTED_FIELD

// The float position records have no library identifier of their own.
#define RECORD(var, T, guid, fields) const TKxRecordInfo var(#T, guid, int32_t(sizeof(T)), fields, false)
RECORD(kIndex32Info, TIndex32, KxGuid("{D74E5ECB-CFC3-4F8D-84CA-C2DDAFE2B349}"), kIndex32Fields);
RECORD(kIndex64Info, TIndex64, KxGuid("{F236B1C7-1CB9-4056-9F0D-98E7C01CD389}"), kIndex64Fields);
RECORD(kIndexFloat32Info, TIndexFloat32, QUuid(), kIndexFloat32Fields);
RECORD(kIndexFloat64Info, TIndexFloat64, QUuid(), kIndexFloat64Fields);
RECORD(kSection32Info, TSection32, KxGuid("{0507313D-3530-451C-B47B-4E0B09792E46}"), kSection32Fields);
RECORD(kSection64Info, TSection64, KxGuid("{580443F6-5510-4DEB-9678-560C3D425D75}"), kSection64Fields);
RECORD(kSectionFloat32Info, TSectionFloat32, QUuid(), kSectionFloat32Fields);
RECORD(kSectionFloat64Info, TSectionFloat64, QUuid(), kSectionFloat64Fields);
#undef RECORD

// Each bus record of KX_FOR_EACH_BUS_RECORD: its library identifier, its fields and its flags.
#define BUS_RECORD(T, guid, fields, flags) \
  const TKxRecordInfo k##T##Info(#T, guid, int32_t(sizeof(T)), fields, true, flags)
BUS_RECORD(TCANMessage, KxGuid("{D937A331-55A2-4157-B381-3E7C2CCDD8FD}"), kCANFields, &kCANFlags);
BUS_RECORD(TI2CMessage, KxGuid("{64F6CC85-2418-4D2E-8272-4FFFF693448D}"), kI2CFields, &kI2CFlags);
BUS_RECORD(TProfibusMessage, KxGuid("{35EEE442-25D7-4C49-A96F-1655274756BF}"), kProfibusFields, &kProfibusFlags);
BUS_RECORD(TSPIMessage, KxGuid("{1840A5CE-C863-45B4-8EFB-6B18D1AF8152}"), kSPIFields, nullptr);
BUS_RECORD(TUARTMessage, KxGuid("{B53610D7-0864-49BB-AD06-6A291F9D997E}"), kUARTFields, &kUARTFlags);
BUS_RECORD(TLINMessage, KxGuid("{F245B60A-B538-4128-A04E-A96B978CE43C}"), kLINFields, &kLINFlags);
BUS_RECORD(TDMX512Message, KxGuid("{D615B5B2-ED0E-4603-A2C9-3CEBDE903750}"), kDMX512Fields, &kDMX512Flags);
BUS_RECORD(TSENTMessage, KxGuid("{3E92EBF6-7CD5-4527-B66D-58D35CE2BA88}"), kSENTFields, &kSENTFlags);
BUS_RECORD(TFlexRayMessage, KxGuid("{D4744888-5EB8-4708-B650-176024BB42EB}"), kFlexRayFields, &kFlexRayFlags);
#undef BUS_RECORD

#define BUS_RECORD_INFO(T, ...) &k##T##Info,
const TKxRecordInfo* const kAllRecordInfos[] = {
    &kIndex32Info,        &kIndex64Info,        &kIndexFloat32Info,
    &kIndexFloat64Info,   &kSection32Info,      &kSection64Info,
    &kSectionFloat32Info, &kSectionFloat64Info, KX_FOR_EACH_BUS_RECORD(BUS_RECORD_INFO)};
#undef BUS_RECORD_INFO

}  // namespace

// Codes 1..23 name their code; the bus messages are records of code vtRecord.
#define HOST_TYPE(T, name, code, isRecord, record)                      \
  template <>                                                           \
  const TKxElementTypeInfo* TypeInfoOf<T>() {                           \
    static const TKxElementTypeInfo info{name, code, isRecord, record}; \
    return &info;                                                       \
  }
HOST_TYPE(TByteBool, "ByteBool", vtBool8, false, nullptr)
HOST_TYPE(TWordBool, "WordBool", vtBool16, false, nullptr)
HOST_TYPE(int8_t, "ShortInt", vtInt8, false, nullptr)
HOST_TYPE(int16_t, "SmallInt", vtInt16, false, nullptr)
HOST_TYPE(int32_t, "Integer", vtInt32, false, nullptr)
HOST_TYPE(int64_t, "Int64", vtInt64, false, nullptr)
HOST_TYPE(uint8_t, "Byte", vtUInt8, false, nullptr)
HOST_TYPE(uint16_t, "Word", vtUInt16, false, nullptr)
HOST_TYPE(uint32_t, "Cardinal", vtUInt32, false, nullptr)
HOST_TYPE(uint64_t, "UInt64", vtUInt64, false, nullptr)
HOST_TYPE(float, "Single", vtFloat32, false, nullptr)
HOST_TYPE(double, "Double", vtFloat64, false, nullptr)
HOST_TYPE(TIndex32, "TIndex32", vtIndex32, true, &kIndex32Info)
HOST_TYPE(TIndex64, "TIndex64", vtIndex64, true, &kIndex64Info)
HOST_TYPE(TIndexFloat32, "TIndexFloat32", vtIndexFloat32, true, &kIndexFloat32Info)
HOST_TYPE(TIndexFloat64, "TIndexFloat64", vtIndexFloat64, true, &kIndexFloat64Info)
HOST_TYPE(TSection32, "TSection32", vtSection32, true, &kSection32Info)
HOST_TYPE(TSection64, "TSection64", vtSection64, true, &kSection64Info)
HOST_TYPE(TSectionFloat32, "TSectionFloat32", vtSectionFloat32, true, &kSectionFloat32Info)
HOST_TYPE(TSectionFloat64, "TSectionFloat64", vtSectionFloat64, true, &kSectionFloat64Info)
HOST_TYPE(ComPtr<IKXData>, "IKXData", vtIKXData, false, nullptr)
HOST_TYPE(ComPtr<IArrayNew>, "IArrayNew", vtIKXArray, false, nullptr)
HOST_TYPE(ComPtr<IInterface>, "IInterface", vtIUnknown, false, nullptr)
#define BUS_HOST_TYPE(T, ...) HOST_TYPE(T, #T, vtUndefined, true, &k##T##Info)
KX_FOR_EACH_BUS_RECORD(BUS_HOST_TYPE)
#undef BUS_HOST_TYPE
#undef HOST_TYPE

TKXVarType TypeInfoToVarType(const TKxElementTypeInfo* info) {
  if (!info) return vtUndefined;
  if (info->code != vtUndefined) return info->code;
  return info->isRecord ? vtRecord : vtUndefined;
}

const TKxElementTypeInfo* VarTypeToTypeInfo(TKXVarType t) {
  static const std::array<const TKxElementTypeInfo*, vtRecord> kByCode{
      nullptr,
      TypeInfoOf<TByteBool>(),
      TypeInfoOf<TWordBool>(),
      TypeInfoOf<int8_t>(),
      TypeInfoOf<int16_t>(),
      TypeInfoOf<int32_t>(),
      TypeInfoOf<int64_t>(),
      TypeInfoOf<uint8_t>(),
      TypeInfoOf<uint16_t>(),
      TypeInfoOf<uint32_t>(),
      TypeInfoOf<uint64_t>(),
      TypeInfoOf<float>(),
      TypeInfoOf<double>(),
      TypeInfoOf<TIndex32>(),
      TypeInfoOf<TIndex64>(),
      TypeInfoOf<TIndexFloat32>(),
      TypeInfoOf<TIndexFloat64>(),
      TypeInfoOf<TSection32>(),
      TypeInfoOf<TSection64>(),
      TypeInfoOf<TSectionFloat32>(),
      TypeInfoOf<TSectionFloat64>(),
      TypeInfoOf<ComPtr<IKXData>>(),
      TypeInfoOf<ComPtr<IArrayNew>>(),
      TypeInfoOf<ComPtr<IInterface>>(),
  };
  return t < kByCode.size() ? kByCode[t] : nullptr;
}

const TKxRecordInfo* GetBusMessageRecordInfo(const TKxElementTypeInfo* info) {
  return info && info->record && info->record->IsBusMessage() ? info->record : nullptr;
}

const TKxElementTypeInfo* RecordInfoToTypeInfo(const TKxRecordInfo* recordInfo) {
#define BUS_TYPE_INFO(T, ...) TypeInfoOf<T>(),
  static const TKxElementTypeInfo* const kBusTypes[] = {KX_FOR_EACH_BUS_RECORD(BUS_TYPE_INFO)};
#undef BUS_TYPE_INFO
  if (!recordInfo) return nullptr;
  for (const TKxElementTypeInfo* t : kBusTypes)
    if (t->record == recordInfo) return t;
  return nullptr;
}

std::span<const TKxRecordInfo* const> AllRecordInfos() { return kAllRecordInfos; }
