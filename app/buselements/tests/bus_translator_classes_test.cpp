#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

namespace {

// Stored column settings find their columns by these GUIDs.
struct TBusClassRow {
  const char* ClassName;
  const char* Caption;
  bool Shown;
  const char* ClassGUID;
  const char* Category;
};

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
};

TEST(BusTranslatorClasses, EveryClassHasItsCaptionVisibilityAndGUID) {
  for (const TBusClassRow& row : kBusClassRows) {
    const auto translator = MakeBusTranslator(row.ClassName);
    ASSERT_TRUE(translator) << row.ClassName;
    EXPECT_EQ(translator->Caption(), QString::fromUtf8(row.Caption)) << row.ClassName;
    EXPECT_EQ(translator->Visible(), row.Shown) << row.ClassName;
    EXPECT_EQ(translator->ClassGUID(), QUuid::fromString(QLatin1String(row.ClassGUID))) << row.ClassName;
    EXPECT_EQ(translator->Category(), QString::fromUtf8(row.Category)) << row.ClassName;
    EXPECT_EQ(translator->Alignment(), TElementAlignment::taLeftJustify) << row.ClassName;
  }
}

}  // namespace
