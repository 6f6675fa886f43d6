/*
 * Derives protocol fields from bus messages: I2C acknowledge states, the J1939 and CANopen parts
 * of a CAN identifier, and SENT serial values. The identifier readers share helpers that first
 * test the frame format, since J1939 fields need an extended identifier and CANopen fields a
 * standard one, and then shift and mask. A field that does not apply gives false with a zero value
 * or empty name, or the undefined state where the result is a tri-state.
 */
#include "arrays/bus_message_fields.h"

#include "arrays/array_interfaces.h"

namespace {

// Element offset of the acknowledge array (from its Low), undefined when it is no Boolean
// array or does not reach that far.
TTriState AckAt(const TI2CMessage& m, bool last, int64_t offset) {
  const ComPtr<IArrayNew> acks = QueryAs<IArrayNew>(m.Ack);
  // The type is tested before the read because the item is copied raw into a 16-bit buffer.
  if (!acks || acks->GetElementType() != vtBool16) return tsUndefined;
  const int64_t length = acks->GetHigh() - acks->GetLow() + 1;
  // For an empty array this gives -1, which the range test below turns into undefined.
  if (last) offset = length - 1;
  if (offset < 0 || offset >= length) return tsUndefined;
  uint16_t ack = 0;
  // Offsets count from 0 but the array's own index may start elsewhere, hence the added Low.
  acks->GetItemRaw(acks->GetLow() + offset, &ack);
  return ack ? tsTrue : tsFalse;
}

bool IsExtended(const TCANMessage& m) { return m.bIDE != 0; }

template <class T>
bool ExtendedField(const TCANMessage& m, T& value, int shift, uint32_t mask) {
  value = IsExtended(m) ? T((m.dwID >> shift) & mask) : T(0);
  return IsExtended(m);
}

TTriState ExtendedBit(const TCANMessage& m, int bit) {
  if (!IsExtended(m)) return tsUndefined;
  return (m.dwID >> bit) & 1 ? tsTrue : tsFalse;
}

template <class T>
bool StandardField(const TCANMessage& m, T& value, int shift, uint32_t mask) {
  value = IsExtended(m) ? T(0) : T((m.dwID >> shift) & mask);
  return !IsExtended(m);
}

}  // namespace

// A ten-bit address spans two bytes, so the acknowledge at offset 1 is reported for it.
TTriState I2CMessageAddressAck(const TI2CMessage& m) { return AckAt(m, false, I2CMessageIsTenBitAddress(m) ? 1 : 0); }
TTriState I2CMessageDataAck(const TI2CMessage& m) { return AckAt(m, true, 0); }

bool CANMessageJ1939Priority(const TCANMessage& m, uint16_t& value) { return ExtendedField(m, value, 26, 0x7); }
// These 18 bits include the reserved and data page bits and the PDU specific byte. Identifier
// 0x18FEF100 gives priority 6, PGN 0xFEF1 and source address 0.
bool CANMessageJ1939PGN(const TCANMessage& m, uint32_t& value) { return ExtendedField(m, value, 8, 0x3FFFF); }
bool CANMessageJ1939SourceAddress(const TCANMessage& m, uint32_t& value) { return ExtendedField(m, value, 0, 0xFF); }
bool CANMessageJ1939PDUFormat(const TCANMessage& m, uint32_t& value) { return ExtendedField(m, value, 16, 0xFF); }
bool CANMessageJ1939PDUSpecific(const TCANMessage& m, uint32_t& value) { return ExtendedField(m, value, 8, 0xFF); }
TTriState CANMessageJ1939Reserved(const TCANMessage& m) { return ExtendedBit(m, 25); }
TTriState CANMessageJ1939DataPage(const TCANMessage& m) { return ExtendedBit(m, 24); }

bool CANMessageCANopenNodeID(const TCANMessage& m, uint16_t& value) { return StandardField(m, value, 0, 0x7F); }
bool CANMessageCANopenFunctionCode(const TCANMessage& m, uint16_t& value) { return StandardField(m, value, 7, 0xF); }

bool CANMessageCANopenObjectName(const TCANMessage& m, QString& name) {
  static const char* const kBroadcastNames[] = {"NMT", "SYNC", "TIME"};
  static const char* const kNodeNames[] = {"",          "EMCY",      "",          "PDO1 (tx)", "PDO1 (rx)",
                                           "PDO2 (tx)", "PDO2 (rx)", "PDO3 (tx)", "PDO3 (rx)", "PDO4 (tx)",
                                           "PDO4 (rx)", "SDO (tx)",  "SDO (rx)",  "",          "Nodeguard"};
  name.clear();
  uint16_t node = 0, function = 0;
  if (!CANMessageCANopenNodeID(m, node) || !CANMessageCANopenFunctionCode(m, function)) return false;
  // Node 0 selects the broadcast names: 0x080 splits into node 0 and function 1, "SYNC", whereas
  // 0x181 is node 1 and function 3, "PDO1 (tx)".
  if (node == 0) {
    if (function > 2) return false;
    name = QString::fromLatin1(kBroadcastNames[function]);
    return true;
  }
  // The node table ends at 14, so 15 must be refused before indexing. Codes 2 and 13 return true
  // with an empty name.
  if (function == 0 || function == 15) return false;
  name = QString::fromLatin1(kNodeNames[function]);
  return true;
}

// The enhanced form is low byte first: bytes 0x34 and 0x12 give 0x1234.
bool SENTMessageSerialValue(const TSENTMessage& m, uint32_t& value) {
  value = 0;
  if (SENTMessageIsShortSerial(m))
    value = m.byarData[0];
  else if (SENTMessageIsEnhancedSerial(m))
    value = m.byarData[0] + 256u * m.byarData[1];
  else
    return false;
  return true;
}

// Gives 0 for the same messages that SENTMessageSerialValue answers with false.
int32_t SENTMessageSerialDataBits(const TSENTMessage& m) {
  if (SENTMessageIsShortSerial(m)) return 8;
  if (SENTMessageIsEnhancedSerial(m)) return SENTMessageIsEnhancedConfigData16Bit(m) ? 16 : 12;
  return 0;
}
