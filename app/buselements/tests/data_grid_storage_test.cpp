/*
 * Sends grid settings through an in-memory IFF tree and checks what the loader makes of them. The
 * first test fills a TDataGridRows and a view layout, saves both below the 'DAGD' chunk and loads
 * that same chunk into fresh objects to compare. The second writes its chunks by hand, with wrong
 * sizes, unusable values and missing parts, and looks at the state left after loading. The fixture
 * first makes sure that the shared registry has a translator class for vtFloat64, the element type
 * of the first test's data.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_storage.h"
#include "buselements/datagrid/source_key.h"
#include "buselements/element_classes.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// The order of the members matters: they are initialised from top to bottom, iff takes the address
// of memory, and dagd is a chunk inside iff.
struct TGridChunk {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem dagd = iff->AddStdChunkIn(iff->Root(), "RIFF", "DAGD");
  TIFFHelper Helper() { return TIFFHelper(iff.get(), dagd); }
  // Starts a sub-chunk of dagd with its 'CLID' already written. The returned helper stays aimed at
  // that sub-chunk, so later writes such as 'DWAR' land inside it.
  TIFFHelper Group(const TFourChars& type, const QUuid& guid) {
    TIFFHelper h(iff.get(), iff->AddStdChunkIn(dagd, "RIFF", type));
    h.WriteGUID("CLID", guid);
    return h;
  }
};

const QUuid kInternalGroup = QUuid(0x6E34EFFB, 0xF993, 0x40C1, 0x85, 0x49, 0x28, 0x28, 0x1C, 0x7F, 0x90, 0x89);

// Takes the values by copy because they are swapped in place to the file's little-endian order.
// The size is in bytes: three values make 12.
void WriteWords(TIFFHelper& h, const TFourChars& id, std::vector<uint32_t> values) {
  for (uint32_t& v : values) v = qToLittleEndian(v);
  h.Write(id, values.data(), uint32_t(values.size() * 4));
}

class DataGridStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives a single test and does not check for duplicates, so without this test
    // a second SetUp would list the numeric class twice.
    if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
      ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  }
};

TEST_F(DataGridStorageTest, SettingsComeBackWithColumnsOrderVisibilityAndSources) {
  TDataGridRows rows;
  rows.SetMode(dgmCommonRows);
  rows.SetCollect(false);
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  factory->SetUnit(QStringLiteral("s"));
  const std::vector<double> values = {1, 2};
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), 2, 0));
  data->SetBase(factory->Build());
  ASSERT_TRUE(rows.Add(data, 0x1234));
  // The same data goes in twice under different source ids, which gives two translators to tell
  // apart after loading.
  ASSERT_TRUE(rows.Add(data, 0x5678));
  rows.SetColumnVisible(1, false);
  rows.SetColumnVisible(rows.ColumnCount() - 1, false);
  TDataGridViewLayout view;
  view.Bounds = TRect{1, 2, 301, 202};
  view.SortColumn = 3;
  view.SortDescending = true;
  view.SetGraphCursors = false;
  // Reversed, so that a loader falling back to the natural order would be noticed.
  for (int32_t c = rows.ColumnCount() - 1; c >= 0; --c) view.DisplayOrder.push_back(c);
  TGridChunk chunk;
  // The position in this list decides the number stored: 0x1234 becomes 1 and 0x5678 becomes 2.
  TSourceKeyNumbers keys({0x1234, 0x5678});
  SaveDataGridSettings(chunk.iff.get(), chunk.dagd, rows, view, keys);

  TDataGridRows loaded;
  TDataGridViewLayout loadedView;
  LoadDataGridSettings(chunk.iff.get(), chunk.dagd, loaded, loadedView);
  EXPECT_EQ(loaded.Mode(), dgmCommonRows);
  EXPECT_FALSE(loaded.Collect());
  EXPECT_EQ(loaded.BaseUnit(), QStringLiteral("s"));
  EXPECT_EQ(loaded.BaseType(), btValue);
  ASSERT_EQ(loaded.ColumnCount(), rows.ColumnCount());
  for (int32_t c = 0; c < rows.ColumnCount(); ++c) {
    EXPECT_EQ(loaded.GetColumnVisible(c), rows.GetColumnVisible(c)) << c;
    EXPECT_EQ(loaded.GetColumnKey(c), rows.GetColumnKey(c)) << c;
  }
  ASSERT_EQ(loaded.TranslatorCount(), 2);
  // Each translator's source as its number among the sources.
  EXPECT_EQ(loaded.Translator(0).uSourceId, 1u);
  EXPECT_EQ(loaded.Translator(1).uSourceId, 2u);
  EXPECT_EQ(loadedView.DisplayOrder, view.DisplayOrder);
  EXPECT_EQ(loadedView.SortColumn, 3);
  EXPECT_TRUE(loadedView.SortDescending);
  EXPECT_FALSE(loadedView.SetGraphCursors);
  ASSERT_TRUE(loadedView.Bounds);
  EXPECT_EQ(loadedView.Bounds->Right, 301);
  // Rebinding a key to the reconnected source gives its columns back.
  loaded.ChangeSourceId(2, 0x9ABC);
  EXPECT_EQ(loaded.Translator(1).uSourceId, 0x9ABCu);
}

TEST_F(DataGridStorageTest, DamagedChunksAreSkippedOrTakeTheirDefaults) {
  TGridChunk chunk;
  TIFFHelper h = chunk.Helper();
  // Five bytes cannot hold a rectangle, so Bounds stays unset.
  h.Write("RECT", "short", 5);
  h.WriteWS("UNIT", QStringLiteral("V^x"));
  h.WriteDWORD("TYPE", 2);
  h.WriteDWORD("MODE", 3);
  // No column has this number; the sort column ends as -1.
  h.WriteLongInt("SCOL", 999);
  TIFFHelper internal = chunk.Group("PKTR", kInternalGroup);
  WriteWords(internal, "DWAR", {0, 4, 77});
  chunk.Group("DGCL", QUuid(0x1, 0x2, 0x3, 0, 0, 0, 0, 0, 0, 0, 0));  // no such translator
  chunk.Group("DGCL", TElementTranslatorRecord::kClassGUID);          // no 'DWAR': hidden
  // Five bytes are no GUID. Of the three 'DGCL' groups only the record translator's loads, hence
  // the count of 1 below.
  TIFFHelper(chunk.iff.get(), chunk.iff->AddStdChunkIn(chunk.dagd, "RIFF", "DGCL")).Write("CLID", "short", 5);
  // 2, 1 and 0 are kept in this order, 400 and 0xFFFFFFFF name no column, and the columns not
  // mentioned fill the rest until the order is as long as the column count.
  WriteWords(h, "CMAP", {2, 1, 0, 400, 0xFFFFFFFF});
  chunk.iff->AddStdChunkIn(chunk.dagd, "RIFF", "FLTR");

  TDataGridRows rows;
  TDataGridViewLayout view;
  LoadDataGridSettings(chunk.iff.get(), chunk.dagd, rows, view);
  EXPECT_FALSE(view.Bounds);
  EXPECT_EQ(rows.BaseUnit(), QString());
  EXPECT_EQ(rows.BaseType(), btIndex);
  EXPECT_EQ(rows.Mode(), dgmNoCommon);
  EXPECT_EQ(view.SortColumn, -1);
  ASSERT_GE(rows.ColumnCount(), 2);
  EXPECT_TRUE(rows.GetColumnVisible(0));   // icRow in 'DWAR'
  EXPECT_FALSE(rows.GetColumnVisible(1));  // icSource not
  const int32_t last = rows.ColumnCount() - 1;
  ASSERT_EQ(rows.TranslatorCount(), 1);
  EXPECT_NE(dynamic_cast<TElementTranslatorRecord*>(rows.TranslatorObject(0)), nullptr);
  EXPECT_FALSE(rows.GetColumnVisible(last));
  EXPECT_EQ((std::vector<int32_t>(view.DisplayOrder.begin(), view.DisplayOrder.begin() + 3)),
            (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(view.DisplayOrder.size(), size_t(rows.ColumnCount()));
}

}  // namespace
