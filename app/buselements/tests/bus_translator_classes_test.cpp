/*
 * Pins down what the bus column translators say about themselves: caption, default visibility,
 * class GUID, category and alignment. One table holds the expected values, a row to a class, and a
 * single test walks it. For each row the test makes the translator by class name through
 * MakeBusTranslator, which registers the bus classes and looks the name up in the catalogue, then
 * compares the new object's answers with the row. No record is read, so no element info is needed,
 * and the order of the rows carries no meaning.
 */
#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

namespace {

// Stored column settings find their columns by these GUIDs.
struct TBusClassRow {
  // Lookup name for MakeBusTranslator, which gives a null pointer when the catalogue lacks it. It
  // also goes into the failure messages, because captions such as "Flags" and "Valid" occur in
  // several categories and would not tell which class failed.
  const char* ClassName;
  // Decoded as UTF-8 and compared exactly, so case and spaces count: "PDU Format" has a space and
  // "DataPage" has none.
  const char* Caption;
  // Visibility of a fresh translator. The CAN rows set to true are the seven columns that the CAN
  // grid test expects a new grid to show: ID, RTR, DLC, Data, CRC, Ack and Flags.
  bool Shown;
  // Braced text form for QUuid::fromString. A malformed value raises no error there: it gives a
  // null QUuid, and the row fails in the comparison. Changing a GUID here together with its class
  // lets the test pass but cuts stored settings off from their column.
  const char* ClassGUID;
  // The grid's header menu puts this name before the caption, as in "J1939: PGN", which keeps
  // equal captions of different groups apart.
  const char* Category;
};

// The loop tests just the classes listed, so a new bus column class needs a row of its own. J1939
// and CANopen have their own categories although their columns are registered for the same record
// type as the CAN ones. The superscript two of the first category is written as an escape, and the
// compiler has to encode it as UTF-8 for the comparison to hold.
const TBusClassRow kBusClassRows[] = {
    {"TElementTranslatorI2CAddressDec", "Address (dec)", true, "{B59AABE5-C8A0-4CD3-8FBE-99D184921E39}", "I\u00B2C"},
    {"TElementTranslatorI2CAddressHex", "Address (hex)", false, "{6BBE1F90-A596-4404-9B0F-A91AFE6D5B48}", "I\u00B2C"},
    {"TElementTranslatorI2CAddressAck", "Address ack", true, "{B2311951-9A1F-4AFA-942A-75900C3B32BF}", "I\u00B2C"},
    {"TElementTranslatorI2CReadWrite", "R/W", true, "{F0A299F9-8E80-4A57-BDBE-143B2D225ED9}", "I\u00B2C"},
    {"TElementTranslatorI2CDataLength", "Arbitrary data size", false, "{9E700C25-3C92-4554-AAAE-834F0872580E}",
     "I\u00B2C"},
    {"TElementTranslatorI2CDataHex", "Data (hex)", true, "{2BA82564-A833-49D1-9F21-F64D68562D2D}", "I\u00B2C"},
    {"TElementTranslatorI2CDataDec", "Data (dec)", false, "{CF1DEA1C-3729-4354-B2CA-E4BC7F8C2D74}", "I\u00B2C"},
    {"TElementTranslatorI2CDataASCII", "Data (ASCII)", false, "{CA4C4652-719C-4983-B60C-50FA9042FC75}", "I\u00B2C"},
    {"TElementTranslatorI2CDataAck", "Data ack", true, "{BCF88C0A-6535-46DC-9671-99F0D6F539F8}", "I\u00B2C"},
    {"TElementTranslatorI2CFlags", "Flags", false, "{37AC29A8-B88F-4834-B95A-22E65012EB15}", "I\u00B2C"},
    {"TElementTranslatorUARTBreak", "Break", false, "{C79FE7A9-3675-4F1D-9367-9FFF7E329209}", "UART"},
    {"TElementTranslatorUARTMarkAfterBreak", "Mark after break", false, "{6C45D2FD-9F18-475B-A945-0D55DB734DEE}",
     "UART"},
    {"TElementTranslatorUARTAddressHex", "Address (hex)", false, "{7050E88E-68B6-4E08-9A6E-6E9AA0128124}", "UART"},
    {"TElementTranslatorUARTAddressDec", "Address (dec)", false, "{78EB5E7D-A30D-4B23-B12D-E5664110338F}", "UART"},
    {"TElementTranslatorUARTDataHex", "Value (hex)", true, "{35FF8E17-5F8E-4F43-B831-FA89F31EA522}", "UART"},
    {"TElementTranslatorUARTDataDec", "Value (dec)", false, "{0EDC1F6E-CBD6-424D-9DB0-ABA8096542F9}", "UART"},
    {"TElementTranslatorUARTDataASCII", "Value (ASCII)", false, "{DCA7B8D9-1357-4605-8C18-3EF4A668090D}", "UART"},
    {"TElementTranslatorUARTParityValid", "Parity valid", true, "{7CF2391C-2C01-4D01-B013-8C5C296EB3AB}", "UART"},
    {"TElementTranslatorUARTStopBitValid", "Stop bit valid", true, "{11A03168-FC47-4513-9B17-1FC32F834C4A}", "UART"},
    {"TElementTranslatorUARTValid", "Valid", true, "{17197428-7FA8-4E78-A56A-136BDD67A7FD}", "UART"},
    {"TElementTranslatorSPIValueHex", "Value (hex)", true, "{C06F5088-9C25-4FA2-9830-0CCA1126EADE}", "SPI"},
    {"TElementTranslatorSPIValueDec", "Value (dec)", true, "{328B769D-88F0-41F9-B2A5-FA91A766C9C3}", "SPI"},
    {"TElementTranslatorSPIValueBin", "Value (bin)", true, "{8121021E-FA88-4521-9228-51BC1F432071}", "SPI"},
    {"TElementTranslatorSPIValueAscii", "Value (ASCII)", true, "{52C22100-8879-4122-89EB-D70775F07C33}", "SPI"},
    {"TElementTranslatorCANID", "ID", true, "{B03B4807-71AE-49E7-B7E8-064BB02E69A4}", "CAN"},
    {"TElementTranslatorCANRTR", "RTR", true, "{872636A8-C668-464B-847A-B3D3C70D411B}", "CAN"},
    {"TElementTranslatorCANIDE", "IDE", false, "{1F87DBCF-EE4E-474F-81B4-F6674A89BDC8}", "CAN"},
    {"TElementTranslatorCANR1", "R1", false, "{F1201B4C-F326-4E80-9744-CF8D8D048843}", "CAN"},
    {"TElementTranslatorCANR0", "R0", false, "{B3D439A0-61C1-44AB-B6B0-065D24433FB7}", "CAN"},
    {"TElementTranslatorCANDLC", "DLC", true, "{09CD72EC-A06C-4844-B03D-8F22D5BA569E}", "CAN"},
    {"TElementTranslatorCANData", "Data", true, "{C943FB50-8F1C-42A0-958F-255E6CD9805D}", "CAN"},
    {"TElementTranslatorCANCRC", "CRC", true, "{27872E2E-559E-4404-BD8E-2EA1FA63134B}", "CAN"},
    {"TElementTranslatorCANCRCDelimiter", "CRCDelimiter", false, "{1073167C-0CA1-4C4C-BE85-3BA0A77085D7}", "CAN"},
    {"TElementTranslatorCANAck", "Ack", true, "{DDDADEAA-034B-4FD4-8B1B-7FBD33078262}", "CAN"},
    {"TElementTranslatorCANFlags", "Flags", true, "{83ED85AA-44A9-4BF4-971D-2FF601A859FC}", "CAN"},
    {"TElementTranslatorJ1939Priority", "Priority", false, "{59347E7A-3B0A-4227-814B-05881EE572B9}", "J1939"},
    {"TElementTranslatorJ1939PGN", "PGN", false, "{6E4C25C3-41AE-4944-AC6F-F1926E74F5D8}", "J1939"},
    {"TElementTranslatorJ1939SourceAddress", "SourceAddress", false, "{E8638147-F90D-476C-82D5-25D6601B116F}", "J1939"},
    {"TElementTranslatorJ1939Reserved", "Reserved", false, "{A471D5E6-415B-4A7F-8FB2-FE906948A594}", "J1939"},
    {"TElementTranslatorJ1939DataPage", "DataPage", false, "{AF100ADE-532C-4E47-A117-5CCE1CE41439}", "J1939"},
    {"TElementTranslatorJ1939PDUFormat", "PDU Format", false, "{B2D5F2B6-8090-483F-A8DC-B7AF3BCAE2C6}", "J1939"},
    {"TElementTranslatorJ1939PDUSpecific", "PDU Specific", false, "{5E5BA133-F8D9-4B87-AD55-BB6D4AA24000}", "J1939"},
    {"TElementTranslatorCANopenNodeID", "Node ID", false, "{49342B74-42D9-4904-AE63-B32358B8EEC9}", "CANopen"},
    {"TElementTranslatorCANopenFunctionCode", "Function code", false, "{AA85B23F-E365-41A2-A14D-E141AD357CBD}",
     "CANopen"},
    {"TElementTranslatorCANopenObject", "Object", false, "{36704FF1-5E5D-4590-B7EA-48531178BADD}", "CANopen"},
    {"TElementTranslatorLINPIDHex", "PID (hex)", false, "{882708AC-BBFF-4AA9-BAFB-03C1584675A4}", "LIN decoder"},
    {"TElementTranslatorLINPIDDec", "PID (dec)", false, "{48CCC4A6-29EA-4B45-BFB2-CBCC9B2862C3}", "LIN decoder"},
    {"TElementTranslatorLINFIDDec", "Frame ID (dec)", true, "{3361E15C-C971-4135-B9C7-39CE71C51C17}", "LIN decoder"},
    {"TElementTranslatorLINFIDHex", "Frame ID (hex)", false, "{AA428B01-C0CA-49A1-B142-AC208AAF6A29}", "LIN decoder"},
    {"TElementTranslatorLINDataHex", "Data (hex)", true, "{97F69312-BAEC-44F2-83EE-3EF33FA8346B}", "LIN decoder"},
    {"TElementTranslatorLINDataDec", "Data (dec)", false, "{60C7C8AA-20CE-4F7A-8033-CA4587C63B52}", "LIN decoder"},
    {"TElementTranslatorLINDataASCII", "Data (ASCII)", false, "{1C7D7C9A-2A94-4A0A-B03B-7F0A13D0146D}", "LIN decoder"},
    {"TElementTranslatorLINChecksumHex", "Checksum (hex)", false, "{05959237-5898-4B34-A50B-EBED70ED64E7}",
     "LIN decoder"},
    {"TElementTranslatorLINChecksumDec", "Checksum (dec)", false, "{049238F6-3790-4CA9-85CE-E443ED8671D4}",
     "LIN decoder"},
    {"TElementTranslatorLINPIDParityValid", "PID parity valid", false, "{EE6B5D1A-FF31-4375-A08A-E4C7CEFD2E79}",
     "LIN decoder"},
    {"TElementTranslatorLINChecksumV1Valid", "Checksum valid V1", false, "{1294E067-5A88-4CCF-9E8D-B0CBA05D6899}",
     "LIN decoder"},
    {"TElementTranslatorLINChecksumV2Valid", "Checksum valid V2", false, "{3604B08C-8928-4509-AA61-CBDD8E60556B}",
     "LIN decoder"},
    {"TElementTranslatorLINValid", "Valid", true, "{8CA3E160-45B7-4C4C-B7F3-DA3B5FF73F3E}", "LIN decoder"},
    {"TElementTranslatorLINFlags", "Flags", false, "{C27407DE-BE17-4563-9995-B6C5321DA73D}", "LIN decoder"},
    {"TElementTranslatorDMX512StartCodeDec", "Start code (dec)", true, "{E326E812-35AF-4AD1-8749-8194A4E08D99}",
     "DMX512"},
    {"TElementTranslatorDMX512StartCodeHex", "Start code (hex)", false, "{8D1CD011-B239-441F-BAA7-5DE4A1686677}",
     "DMX512"},
    {"TElementTranslatorDMX512SlotsHex", "Slots (hex)", true, "{7D5A3AC4-2AEC-4ADD-9C67-62D920E1B104}", "DMX512"},
    {"TElementTranslatorDMX512SlotsDec", "Slots (dec)", false, "{55769149-ABAE-48CE-AB80-1E4D38BCFC3E}", "DMX512"},
    {"TElementTranslatorDMX512Flags", "Flags", false, "{50D42C35-B92D-49BF-955C-C0E1046FD793}", "DMX512"},
    {"TElementTranslatorDMX512Valid", "Valid", false, "{ED3D0A81-22F8-4F92-B203-AD9B28E4C5E8}", "DMX512"},
    {"TElementTranslatorFlexRayFrameIDHex", "Frame ID (hex)", false, "{CCC316B3-89E3-4326-AFA8-BA2A2DEC72BE}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayFrameIDDec", "Frame ID (dec)", true, "{E1E79644-94E2-4C29-8225-3FC47058CB76}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayCycleCountDec", "Cycle count", true, "{878B2F55-0B7F-414E-B620-A2C9188BD754}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayHeaderCRCHex", "Header CRC (hex)", false, "{BB3E1F8F-80FF-4671-896E-29FB81D795F6}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayHeaderCRCValid", "Header CRC valid", false, "{E1C5928A-A3C5-4CC5-A291-AE18090BB658}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayDataHex", "Data (hex)", true, "{09335C4E-3F72-4AFA-B38D-D5C7BC9879BD}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayDataCRCHex", "Data CRC (hex)", false, "{EDBAA0CE-0AE6-44A9-8CCD-7A9C24C7297A}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayDataCRCValid", "Data CRC valid", false, "{39C8B092-2684-4329-A4E3-1F702B82132F}",
     "FlexRay decoder"},
    {"TElementTranslatorFlexRayValid", "Valid", true, "{0699FDBA-D907-4E29-B873-9A1ACC142688}", "FlexRay decoder"},
    {"TElementTranslatorFlexRayFlags", "Flags", true, "{C5FF31B1-840C-4838-9DF8-173621A98846}", "FlexRay decoder"},
};

// The checks within a row are independent, so a wrong caption does not hide a wrong GUID in the
// same row or a later one. Only a class that cannot be made ends the run early.
TEST(BusTranslatorClasses, EveryClassHasItsCaptionVisibilityAndGUID) {
  for (const TBusClassRow& row : kBusClassRows) {
    // Each call registers the bus classes again, so registration has to bear repetition. The
    // translator belongs to this pass of the loop and is freed at its end.
    const auto translator = MakeBusTranslator(row.ClassName);
    // ASSERT and not EXPECT, because the calls below would dereference a null pointer. It returns
    // from the test, so the rows after a missing class stay unchecked.
    ASSERT_TRUE(translator) << row.ClassName;
    EXPECT_EQ(translator->Caption(), QString::fromUtf8(row.Caption)) << row.ClassName;
    // No grid owns this translator, so the answer is the default of the class and not a user's
    // stored choice.
    EXPECT_EQ(translator->Visible(), row.Shown) << row.ClassName;
    // Compared as QUuid values, so the letter case of the hexadecimal digits in the table does not
    // matter.
    EXPECT_EQ(translator->ClassGUID(), QUuid::fromString(QLatin1String(row.ClassGUID))) << row.ClassName;
    EXPECT_EQ(translator->Category(), QString::fromUtf8(row.Category)) << row.ClassName;
    // Alignment has no field in the table because the listed classes share one value. A class
    // aligned otherwise would first need such a field in TBusClassRow.
    EXPECT_EQ(translator->Alignment(), TElementAlignment::taLeftJustify) << row.ClassName;
  }
}

}  // namespace
