/*
 * Exercises the data grid sink from outside: its catalogue entry, connecting and dragging sources,
 * closing its window, and saving and loading its layout. Helpers build a source holding a few
 * float64 samples, and a connected source turns up as rows and columns in the grid's frame. The
 * first connected source settles the base unit that later ones must share. Tests that do not close
 * the window themselves end with HideNotify on their grids.
 */
#include "arrays/kx_array.h"
#include "buselements/bus_element_registration.h"
#include "buselements/datagrid/data_grid_form.h"
#include "buselements/datagrid/escape_poll.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "buselements/datagrid/source_key.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "coregui/resources/small_controls.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "data/data_factory.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "signals/object_drag.h"
#include "signals/object_drag_mime.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_registry.h"
#include "workers/bridges/data_outputs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QToolBar>
#include <QtEndian>

namespace {

// Each value becomes one sample on a base with step 1. The base unit is a parameter because
// compatibility with a grid depends on it; the value unit is V throughout.
TKXDataPtr SinkTestData(std::vector<double> values, const QString& baseUnit = QStringLiteral("s")) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  factory->SetUnit(baseUnit);
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  return data;
}

// Null data is allowed and leaves the output without any, which the compatibility test needs for a
// source that must be refused.
ComPtr<TKXDataOutput> SourceWith(const TKXDataPtr& data, const QString& name) {
  ComPtr<TKXDataOutput> output(NewObject<TKXDataOutput>(nullptr));
  output->SetName(name);
  if (data) output->SetNewData(data);
  return output;
}

ComPtr<TSinkDataGrid> NewGrid(bool ownForm = true) {
  return ComPtr<TSinkDataGrid>(NewObject<TSinkDataGrid>(nullptr, ownForm));
}

class SinkDataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The translator registry outlives a single test, so the class is added only when nothing is
    // registered for float64. Adding it for every test would pile up entries, while later tests
    // count on one translator per source.
    if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
      ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  }
};

TEST_F(SinkDataGridTest, IsCataloguedUnderItsClassGUID) {
  RegisterBusElementClasses();
  const TSignalClass* cls = FindCataloguedSignalClass(QStringLiteral("TSinkDataGrid"));
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->ClassGUID, class_guids::SinkDataGrid);
  const ComPtr<ISignal> made = cls->Create();
  EXPECT_TRUE(QueryAs<ISinkDataGrid>(made.get()));
  if (auto* sink = dynamic_cast<TSinkDataGrid*>(made.get())) sink->HideNotify();
}

TEST_F(SinkDataGridTest, ConnectedSourcesBecomeRowsAndNamedColumns) {
  const ComPtr<TSinkDataGrid> grid = NewGrid();
  ASSERT_TRUE(grid->Form());
  EXPECT_TRUE(grid->Form()->isVisible());
  EXPECT_TRUE(
      grid->Frame()->DefToolBar()->actions().contains(static_cast<QAction*>(grid->Form()->AlwaysOnTopAction())));
  const ComPtr<TKXDataOutput> source = SourceWith(SinkTestData({1, 2, 3}), QStringLiteral("CH1"));
  EXPECT_EQ(grid->ConnectSource(source.get()), 0u);
  TDataGridRows& rows = grid->Frame()->Rows();
  EXPECT_EQ(rows.RowCount(), 3);
  const uint64_t id = TSinkDataGrid::SourceIdOf(source.get());
  EXPECT_EQ(rows.GetSourceName(id), source->GetName(0, nfAliasIfAvailable | nfShort));
  // The newest source's column is the last one, and its caption starts with the same short name or
  // alias that the rows keep under the source id.
  EXPECT_TRUE(rows.ColumnState(rows.ColumnCount() - 1).Caption.startsWith(rows.GetSourceName(id)));
  source->SetNewData(SinkTestData({4}));
  // New data from a connected source is appended: three rows plus one make four.
  EXPECT_EQ(rows.RowCount(), 4);
  grid->DisconnectSources();
  EXPECT_EQ(rows.GetSourceName(id), QString());
  grid->HideNotify();
}

TEST_F(SinkDataGridTest, CompatibilityFollowsTheGridsBaseUnit) {
  const ComPtr<TSinkDataGrid> grid = NewGrid(false);
  const ComPtr<TKXDataOutput> empty = SourceWith(nullptr, QStringLiteral("none"));
  const ComPtr<TKXDataOutput> seconds = SourceWith(SinkTestData({1}), QStringLiteral("s"));
  const ComPtr<TKXDataOutput> hertz = SourceWith(SinkTestData({1}, QStringLiteral("Hz")), QStringLiteral("Hz"));
  EXPECT_FALSE(grid->Compatible(empty.get()));
  // This has to come before the connection below: once the source in seconds is connected, the
  // same hertz source is refused.
  EXPECT_TRUE(grid->Compatible(hertz.get()));  // the grid's base unit is still "?"
  ASSERT_EQ(grid->ConnectSource(seconds.get()), 0u);
  EXPECT_FALSE(grid->Compatible(hertz.get()));
  EXPECT_TRUE(grid->Compatible(seconds.get()));
  grid->HideNotify();
}

TEST_F(SinkDataGridTest, ADragIsTakenOnlyWhenEveryObjectIsACompatibleSource) {
  const ComPtr<TSinkDataGrid> grid = NewGrid(false);
  const ComPtr<TKXDataOutput> a = SourceWith(SinkTestData({1}), QStringLiteral("a"));
  const ComPtr<TKXDataOutput> b = SourceWith(SinkTestData({2}), QStringLiteral("b"));
  auto drag = std::make_shared<TObjectDrag>(nullptr);
  TInterfaceList objects;
  objects.push_back(QueryAs<IInterface>(a.get()));
  objects.push_back(QueryAs<IInterface>(b.get()));
  for (const ComPtr<IInterface>& object : objects) drag->AddObject(object.get());
  TObjectDragMimeData mime(drag);
  EXPECT_TRUE(grid->DragOver(ObjectDragOf(&mime), true));
  grid->DragDrop(*ObjectDragOf(&mime));
  EXPECT_EQ(grid->GetSourceCount(), 2);
  auto mixed = std::make_shared<TObjectDrag>(nullptr);
  // Both real sources stay in the list and the grid itself, a sink, is added, so one unsuitable
  // object must be enough to refuse the whole drag.
  TInterfaceList withSink = objects;
  withSink.push_back(QueryAs<IInterface>(static_cast<ISink*>(grid.get())));
  for (const ComPtr<IInterface>& object : withSink) mixed->AddObject(object.get());
  EXPECT_FALSE(grid->DragOver(mixed.get(), true));
  EXPECT_FALSE(grid->DragOver(nullptr, false));  // other states repeat the answer
  grid->HideNotify();
}

TEST_F(SinkDataGridTest, ClosingTheOwnWindowRemovesTheSink) {
  const ComPtr<TSinkDataGrid> grid = NewGrid();
  const ComPtr<TKXDataOutput> source = SourceWith(SinkTestData({1}), QStringLiteral("CH1"));
  ASSERT_EQ(grid->ConnectSource(source.get()), 0u);
  grid->Form()->close();
  // The local pointer keeps the sink object alive after the close, so it can still be asked; its
  // frame, form and sources must already be gone.
  EXPECT_FALSE(grid->Frame());
  EXPECT_FALSE(grid->Form());
  EXPECT_EQ(grid->GetSourceCount(), 0);
  QCoreApplication::processEvents();
}

// A long filter, sort or add lets events through to see Escape; a close request among them
// would free the grid under it.
TEST_F(SinkDataGridTest, ClosingTheWindowWhileTheGridLooksAtEscapeIsRefused) {
  const ComPtr<TSinkDataGrid> grid = NewGrid();
  ASSERT_TRUE(grid->Form());
  // Posted and not sent, the close request waits in the queue until something processes events,
  // here the Escape poll inside the block. Qt takes ownership of the event.
  QCoreApplication::postEvent(grid->Form(), new QCloseEvent);
  {
    // The mark lasts until the end of the block, so the close request arrives while the grid
    // counts as busy.
    const TBusyGridMark busy(grid->Frame());
    TEscapePoll escape;
    EXPECT_FALSE(escape());
    EXPECT_TRUE(grid->Frame());
    ASSERT_TRUE(grid->Form());
    EXPECT_TRUE(grid->Form()->isVisible());
  }
  // The same window closes once the mark is gone, which shows that the refusal came from the busy
  // state and does not persist.
  grid->Form()->close();
  EXPECT_FALSE(grid->Frame());
  QCoreApplication::processEvents();
}

TEST_F(SinkDataGridTest, StoredSourceKeysRebindTheColumnsOfReconnectedSources) {
  const ComPtr<TSinkDataGrid> saved = NewGrid();
  std::vector<ComPtr<TKXDataOutput>> sources;
  for (const char* name : {"A", "B", "C"}) {
    sources.push_back(SourceWith(SinkTestData({1}), QLatin1String(name)));
    ASSERT_EQ(saved->ConnectSource(sources.back().get()), 0u);
  }
  // Hiding a column gives the save something other than defaults, so the check after loading shows
  // that the column state was really read back.
  saved->Frame()->Rows().SetColumnVisible(saved->Frame()->Rows().ColumnCount() - 1, false);
  // Declared before the IFF stream that works on it, so that it is destroyed after it.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  saved->SaveToIFFStream(iff.get(), chunk, parent, 0);
  ASSERT_TRUE(iff->FindStdChunkIn(chunk, {"RIFF", "DAGD"}, 1));

  const ComPtr<TSinkDataGrid> loaded = NewGrid();
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  TDataGridRows& rows = loaded->Frame()->Rows();
  // The three stored translators exist before any source is connected; connecting then binds them.
  ASSERT_EQ(rows.TranslatorCount(), 3);
  EXPECT_FALSE(rows.GetColumnVisible(rows.ColumnCount() - 1));
  // The new sources have other names than the saved ones, so the match can rest only on the order
  // of connection. The vector keeps them alive because ids are addresses, and a freed address
  // could be used again.
  std::vector<ComPtr<TKXDataOutput>> again;
  for (const char* name : {"A2", "B2", "C2", "D2"}) {
    again.push_back(SourceWith(SinkTestData({1}), QLatin1String(name)));
    ASSERT_EQ(loaded->ConnectSource(again.back().get()), 0u);
  }
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(rows.Translator(t).uSourceId, TSinkDataGrid::SourceIdOf(again[size_t(t)].get())) << t;
  EXPECT_EQ(rows.TranslatorCount(), 4);  // the fourth source has no stored columns
  saved->HideNotify();
  loaded->HideNotify();
}

// Every 'TIDX' value below the chunk, in file order.
void CollectSourceKeys(TIFFStream* iff, PChunkItem chunk, std::vector<uint32_t>& keys) {
  for (PChunkItem c = chunk->pDeeper; c; c = c->pLower) {
    if (c->sID == TFourChars("TIDX")) {
      std::vector<uint32_t> values(iff->GetChunkSize(c) / 4);
      ASSERT_TRUE(iff->ReadChunkData(c, values.data(), uint32_t(values.size() * 4)));
      for (const uint32_t v : values) keys.push_back(qFromLittleEndian(v));
    }
    CollectSourceKeys(iff, c, keys);
  }
}

// A source's id is its address, different in every run; the keys a save writes are not, so two
// saves of one desktop are the same file.
TEST_F(SinkDataGridTest, SavesTheSameSourceKeysForTheSameSources) {
  std::vector<std::vector<uint32_t>> saves;
  for (int save = 0; save < 2; ++save) {
    const ComPtr<TSinkDataGrid> grid = NewGrid();
    std::vector<ComPtr<TKXDataOutput>> sources;
    for (const char* name : {"A", "B"}) {
      sources.push_back(SourceWith(SinkTestData({1}), QLatin1String(name)));
      ASSERT_EQ(grid->ConnectSource(sources.back().get()), 0u);
    }
    TMemoryStream memory;
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    grid->SaveToIFFStream(iff.get(), chunk, parent, 0);
    saves.emplace_back();
    // Collecting from the root, and not from the chunk handed to the save, catches every key in
    // the file wherever it was written.
    CollectSourceKeys(iff.get(), iff->Root(), saves.back());
    grid->HideNotify();
  }
  // The sink's list, then each translator's source.
  EXPECT_EQ(saves[0], (std::vector<uint32_t>{1, 2, 1, 2}));
  EXPECT_EQ(saves[1], saves[0]);
}

// The row limit is one of the grid's settings, as its other options are.
TEST_F(SinkDataGridTest, TheRowLimitIsAnItemOfTheSinksSettings) {
  const ComPtr<TSinkDataGrid> grid = NewGrid(false);
  // The cast gives null when the name is unknown or the item has another class, so the check below
  // must come before its first use.
  auto* item = dynamic_cast<TKxPropertyObjectNoAttributes*>(
      grid->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("MaxRowCount")));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetValue().toInt(), 0);
  item->SetValue(250);
  // Reading the limit from the frame, not from the item, shows that the setting reaches the grid.
  EXPECT_EQ(grid->Frame()->MaxRowCount(), 250);
  grid->HideNotify();
}

}  // namespace
