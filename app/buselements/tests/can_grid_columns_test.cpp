#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/tests/bus_translator_test_support.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

const char* const kCANColumnClasses[] = {
    "TElementTranslatorCANID",       "TElementTranslatorCANRTR",           "TElementTranslatorCANIDE",
    "TElementTranslatorCANR1",       "TElementTranslatorCANR0",            "TElementTranslatorCANDLC",
    "TElementTranslatorCANData",     "TElementTranslatorCANCRC",           "TElementTranslatorCANCRCDelimiter",
    "TElementTranslatorCANAck",      "TElementTranslatorCANFlags",         "TElementTranslatorJ1939Priority",
    "TElementTranslatorJ1939PGN",    "TElementTranslatorJ1939SourceAddress", "TElementTranslatorJ1939Reserved",
    "TElementTranslatorJ1939DataPage", "TElementTranslatorJ1939PDUFormat", "TElementTranslatorJ1939PDUSpecific",
    "TElementTranslatorCANopenNodeID", "TElementTranslatorCANopenFunctionCode", "TElementTranslatorCANopenObject"};

// CAN frames over sections of a sampled time base, as a CAN decoder's output.
TKXDataPtr CANGridTestData() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  factory->SetFlags(kDataContinuous);
  std::vector<TSection64> sections = {{0, 100}, {200, 300}};
  const auto sectionData = NewData<TKXCustomData>();
  sectionData->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), 2, 0));
  sectionData->SetBase(factory->Build());
  TCANMessage frames[2] = {};
  frames[0].dwID = 0x123;
  frames[0].wDLC = 2;
  frames[0].byarData[0] = 0xAB;
  frames[1].dwID = 0x18FEF100;
  frames[1].bIDE = 1;
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TCANMessage>()->record, 2, 0);
  std::memcpy(array->GetDataPointer(), frames, sizeof frames);
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(sectionData);
  return data;
}

TEST(CANGridColumns, AFreshGridShowsTheSevenFrameColumnsAndOffersTheViews) {
  RegisterBusElementClasses();
  const QUuid canRecord = TypeInfoOf<TCANMessage>()->record->Guid();
  if (ElementTranslatorClasses().ClassesOf(canRecord).isEmpty())
    for (const char* name : kCANColumnClasses)
      ElementTranslatorClasses().Add(canRecord, *FindCataloguedElementTranslatorClass(QString::fromLatin1(name)));

  TDataGridFrame frame;
  frame.resize(900, 200);
  ASSERT_TRUE(frame.Add(CANGridTestData(), 1));
  QStringList shown, offered;
  const QList<QAction*> items = frame.HeaderPopup()->actions();
  for (int32_t c = 0; c < frame.Rows().ColumnCount(); ++c) {
    if (frame.Rows().Columns()[size_t(c)].nTranslatorIndex < 0) continue;
    const QString caption = frame.Rows().ColumnState(c).Caption;
    offered << items[c]->text();
    if (!frame.Tree()->isColumnHidden(c)) shown << caption;
  }
  EXPECT_EQ(shown, (QStringList{"ID", "RTR", "DLC", "Data", "CRC", "Ack", "Flags"}));
  EXPECT_EQ(offered.size(), 21);
  for (const char* item : {"CAN: ID", "J1939: PGN", "J1939: SourceAddress", "J1939: PDU Specific", "CANopen: Node ID",
                           "CANopen: Object"})
    EXPECT_TRUE(offered.contains(QString::fromLatin1(item))) << item;
  if (qEnvironmentVariableIsSet("LUMETRA_GRID_SHOT")) frame.grab().save(qEnvironmentVariable("LUMETRA_GRID_SHOT"));
}

}  // namespace
