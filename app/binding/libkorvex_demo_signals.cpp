/*
 * Translates the demo signals between the application's enumeration and the library's codes, and
 * describes the enumeration with its display texts. The code table, the type's item names and the
 * alias texts are matched by position alone, so a new signal has to be entered at the same place
 * in the enumeration and in all three lists.
 */
#include "binding/libkorvex_demo_signals.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

#include <iterator>

namespace {

// Indexed by the enumeration value. The codes do not rise steadily: hwdsDMX512 is value 17 with
// code 700, while hwdsCANFD_250000 is value 20 with code 600.
constexpr uint32_t kCodes[] = {0,   1,   2,   3,   4,   5,   100, 101,  200,  201,  300,  301,  400,  401,  500, 501,
                               502, 700, 800, 900, 600, 601, 602, 1000, 1001, 1100, 1101, 1102, 1103, 1104, 1105};
// Catches a signal added to the enumeration without a code, or the reverse. It compares the counts
// only, 31 on both sides, and does not notice two swapped entries. hwdsDemoGenerator lies after
// the last library signal and has no entry.
static_assert(std::size(kCodes) == kLibKorvexDemoSignalLast + 1);

// Ties the type information to its display texts. There are 32 item names, one more than there are
// codes, because hwdsDemoGenerator is an item of the type too.
struct TDemoSignalType {
  TKxTypeInfo Info = TKxTypeInfo::Enumeration("TLibKorvexHWDemoSignal", {"hwdsNone",
                                                                         "hwdsSine",
                                                                         "hwdsTriangle",
                                                                         "hwdsSquare",
                                                                         "hwdsDC",
                                                                         "hwdsRunt",
                                                                         "hwdsI2C_SCL",
                                                                         "hwdsI2C_SDA",
                                                                         "hwdsUART_9600_8N1",
                                                                         "hwdsUART_9600_7E2",
                                                                         "hwdsRS232_9600_8N1",
                                                                         "hwdsRS232_9600_8O15",
                                                                         "hwdsRS485_9600_8N1",
                                                                         "hwdsRS485_9600_8N1MD",
                                                                         "hwdsCAN_250000",
                                                                         "hwdsCAN_250000_High",
                                                                         "hwdsCAN_250000_Low",
                                                                         "hwdsDMX512",
                                                                         "hwdsLIN_19200",
                                                                         "hwdsEV_CHARGING",
                                                                         "hwdsCANFD_250000",
                                                                         "hwdsCANFD_250000_High",
                                                                         "hwdsCANFD_250000_Low",
                                                                         "hwdsSENT_3MS_Serial",
                                                                         "hwdsSENT_20MS_Serial_Pause_LegacyCRC",
                                                                         "hwdsFLEXRAY_A_10000000",
                                                                         "hwdsFLEXRAY_A_10000000_HI",
                                                                         "hwdsFLEXRAY_A_10000000_LO",
                                                                         "hwdsFLEXRAY_B_10000000",
                                                                         "hwdsFLEXRAY_B_10000000_HI",
                                                                         "hwdsFLEXRAY_B_10000000_LO",
                                                                         "hwdsDemoGenerator"});
  // The callback is registered under the address of Info, so this object must stay where it was
  // built; the static in TypeInfoLibKorvexHWDemoSignal sees to that.
  TDemoSignalType() { AddEnumItemAliasesCallback(&Info, &Aliases); }

  // The first six texts follow the user-interface language; the bus patterns keep their names.
  static QStringList Aliases(PTypeInfo) {
    // Built anew at each call, which lets the translated texts follow a change of language.
    QStringList texts;
    for (uint32_t id : {KXID_NONE, KXID_SINE, KXID_TRIANGLE, KXID_SQUARE, KXID_DC, KXID_RUNT}) texts << UIString(id);
    // The superscript two lies outside ASCII, so these two texts are decoded explicitly as UTF-8.
    texts << QString::fromUtf8("I\u00B2C SCL") << QString::fromUtf8("I\u00B2C SDA") << "UART 9600 8N1"
          << "UART 9600 7E2"
          << "RS232 9600 8N1"
          << "RS232 9600 8O1.5"
          << "RS485 9600 8N1"
          << "RS485 9600 8N1 Multidrop"
          << "CAN 250 kbit/s"
          << "CAN-H 250 kbit/s"
          << "CAN-L 250 kbit/s"
          << "DMX512"
          << "LIN 19200"
          << "EV-Charger control pilot"
          << "CAN FD 250 kbit/s"
          << "CAN FD-H 250 kbit/s"
          << "CAN FD-L 250 kbit/s"
          << "SENT, 3ms, serial messages"
          << "SENT, 20ms, pause, legacy CRC"
          << "FlexRay A 10Mbps"
          << "FlexRay A-H 10Mbps"
          << "FlexRay A-L 10Mbps"
          << "FlexRay B 10Mbps"
          << "FlexRay B-H 10Mbps"
          << "FlexRay B-L 10Mbps" << UIString(KXID_DEMO_GENERATOR);
    return texts;
  }
};

}  // namespace

uint32_t DemoSignalToLibrary(int32_t value) {
  // The bounds are tested before the table is read, so negative values and hwdsDemoGenerator (31)
  // give 0 and do not index past the end.
  return value > hwdsNone && value <= kLibKorvexDemoSignalLast ? kCodes[value] : 0;
}

TLibKorvexHWDemoSignal DemoSignalFromLibrary(uint32_t code) {
  // The search starts at 1, so code 0 falls through to hwdsNone. The codes are all different,
  // which makes this the exact inverse for values 1 to 30: code 600 gives 20, and 20 gives 600.
  for (int32_t value = 1; value <= kLibKorvexDemoSignalLast; ++value)
    if (kCodes[value] == code) return TLibKorvexHWDemoSignal(value);
  return hwdsNone;
}

PTypeInfo TypeInfoLibKorvexHWDemoSignal() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // returned pointer.
  static const TDemoSignalType type;
  return &type.Info;
}
