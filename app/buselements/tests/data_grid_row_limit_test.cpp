// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's row limit: a part that would exceed it removes the oldest rows, the rows kept are
// the newest in their order with their own positions, and views, filters, sorting and stored
// settings stay right over a limited grid.

#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/datagrid/data_grid_storage.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/source_key.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "data/data_factory.h"
#include "objectmodel/values/text_format.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr double kDelta = 0.5;  // seconds between rows
constexpr int32_t kBeginColumn = 3;

// count rows of a stream from the row first on: value i at i × kDelta seconds.
TKXDataPtr StreamPart(int64_t first, int64_t count) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(double(first) * kDelta);
  factory->SetDelta(kDelta);
  factory->SetUnit(QStringLiteral("s"));
  factory->SetFlags(kDataContinuous);
  std::vector<double> values(static_cast<size_t>(count));
  std::iota(values.begin(), values.end(), double(first));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(count), 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  return data;
}

void RegisterNumbers() {
  if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
    ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
}

// The stream index each row shows, read from its number, in the present order.
std::vector<int64_t> ValuesOf(const TDataGridRows& rows) {
  std::vector<int64_t> values;
  for (int64_t p = 0; p < rows.RowCount(); ++p) {
    TElementInfo element;
    values.push_back(rows.ElementOf(p, 0, element) ? int64_t(rows.TranslatorObject(0)->GetValue(element)) : -1);
  }
  return values;
}

std::vector<int64_t> Range(int64_t first, int64_t count) {
  std::vector<int64_t> values(static_cast<size_t>(count));
  std::iota(values.begin(), values.end(), first);
  return values;
}

class DataGridRowLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterNumbers(); }
  // Parts of the given sizes, one after the other in the stream.
  void AddParts(const std::vector<int64_t>& sizes) {
    for (int64_t size : sizes) {
      ASSERT_TRUE(rows.Add(StreamPart(next, size), 1));
      next += size;
    }
  }
  TDataGridRows rows;
  int64_t next = 0;
};

TEST_F(DataGridRowLimitTest, ThePartThatWouldExceedTheLimitRemovesTheOldestRows) {
  struct Case {
    int64_t limit;
    std::vector<int64_t> parts;
  };
  const Case cases[] = {
      {5, {3, 2}},     // at the limit: nothing goes
      {5, {3, 3}},     // one over
      {5, {4, 4, 4}},  // several parts over
      {3, {10}},       // a part beyond the limit keeps its newest rows
      {1, {2, 1, 1}},  // the smallest limit
      {0, {4, 4, 4}},  // no limit
  };
  for (const Case& c : cases) {
    TDataGridRows grid;
    grid.SetMaxRowCount(c.limit);
    int64_t first = 0;
    for (int64_t size : c.parts) {
      int64_t firstNew = -1;
      ASSERT_TRUE(grid.Add(StreamPart(first, size), 1, &firstNew));
      first += size;
      const int64_t kept = c.limit > 0 ? std::min(first, c.limit) : first;
      ASSERT_EQ(grid.RowCount(), kept) << c.limit;
      // The new rows that stayed start here.
      EXPECT_EQ(firstNew, std::max<int64_t>(0, kept - size)) << c.limit;
    }
    const int64_t kept = grid.RowCount();
    EXPECT_EQ(ValuesOf(grid), Range(first - kept, kept)) << c.limit;
    EXPECT_EQ(grid.RowsDroppedByLimit(), first - kept) << c.limit;
    // Row numbers count the rows held; the times are the rows' own.
    for (int64_t p = 0; p < kept; ++p) {
      EXPECT_EQ(grid.CellText(p, 0), QString::number(p + 1)) << c.limit;
      EXPECT_EQ(grid.RowData(p).rBegin, double(first - kept + p) * kDelta) << c.limit;
      EXPECT_EQ(grid.RowData(p).rEnd, double(first - kept + p + 1) * kDelta) << c.limit;
    }
  }
}

TEST_F(DataGridRowLimitTest, NoLimitZeroNegativeAndHugeLimitsAreTakenAsTheyCan) {
  struct Case {
    int64_t asked, taken;
  };
  const Case cases[] = {
      {0, 0},
      {-1, 0},
      {std::numeric_limits<int64_t>::min(), 0},
      {1, 1},
      {1000000, 1000000},
      {TDataGridRows::kMaxRowLimit + 1, TDataGridRows::kMaxRowLimit},
      {std::numeric_limits<int64_t>::max(), TDataGridRows::kMaxRowLimit},
  };
  for (const Case& c : cases) {
    rows.SetMaxRowCount(c.asked);
    EXPECT_EQ(rows.MaxRowCount(), c.taken) << c.asked;
  }
  // A grid without a limit loses nothing.
  rows.SetMaxRowCount(-3);
  AddParts({100, 100});
  EXPECT_EQ(rows.RowCount(), 200);
  EXPECT_EQ(rows.RowsDroppedByLimit(), 0);
}

TEST_F(DataGridRowLimitTest, ALowerLimitAppliesWithTheNextPartAndClearingForgetsTheCount) {
  AddParts({10});
  rows.SetMaxRowCount(4);
  EXPECT_EQ(rows.RowCount(), 10);
  AddParts({1});
  EXPECT_EQ(ValuesOf(rows), Range(7, 4));
  EXPECT_EQ(rows.RowsDroppedByLimit(), 7);
  rows.Clear();
  EXPECT_EQ(rows.RowsDroppedByLimit(), 0);
  EXPECT_EQ(rows.MaxRowCount(), 4);
}

TEST_F(DataGridRowLimitTest, ASortedGridLosesItsOldestRowsWhereverTheyStand) {
  rows.SetMaxRowCount(6);
  AddParts({6});
  const int32_t valueColumn = rows.ColumnCount() - 1;
  ASSERT_TRUE(SortDataGridRows(rows, valueColumn, true, [] { return false; }));
  ASSERT_EQ(ValuesOf(rows), (std::vector<int64_t>{5, 4, 3, 2, 1, 0}));
  AddParts({2});
  // The sorted rows keep their order; new rows follow them, as they do in a sorted grid.
  EXPECT_EQ(ValuesOf(rows), (std::vector<int64_t>{5, 4, 3, 2, 6, 7}));
  for (int64_t p = 0; p < rows.RowCount(); ++p)
    EXPECT_EQ(rows.RowData(p).rBegin, double(ValuesOf(rows)[size_t(p)]) * kDelta);
  // Sorted again, the rows kept are still whole.
  ASSERT_TRUE(SortDataGridRows(rows, valueColumn, false, [] { return false; }));
  EXPECT_EQ(ValuesOf(rows), Range(2, 6));
}

TEST_F(DataGridRowLimitTest, CommonRowsMergeIntoTheRowsKept) {
  rows.SetMode(dgmCommonRows);
  rows.SetMaxRowCount(5);
  ASSERT_TRUE(rows.Add(StreamPart(0, 10), 1));
  ASSERT_EQ(ValuesOf(rows), Range(5, 5));
  // A second source at the positions kept merges into their rows, and adds none.
  ASSERT_TRUE(rows.Add(StreamPart(5, 5), 2));
  EXPECT_EQ(rows.RowCount(), 5);
  for (int64_t p = 0; p < rows.RowCount(); ++p) {
    EXPECT_EQ(rows.RowData(p).uSourceId, 0u) << p;
    EXPECT_EQ(rows.RowData(p).rBegin, double(5 + p) * kDelta) << p;
  }
}

TEST_F(DataGridRowLimitTest, RowsBeyondTheirFirstEntriesFreeWhatTheyHeldWhenTheyGo) {
  rows.SetMode(dgmCommonRows);
  rows.SetMaxRowCount(4);
  ASSERT_TRUE(rows.Add(StreamPart(0, 4), 1));
  ASSERT_TRUE(rows.Add(StreamPart(0, 4), 2));
  const int64_t held = rows.BytesHeld();
  // Row after row of the stream goes, merged ones first: what they held is free again.
  for (int64_t first = 4; first < 4 + 64 * 1024; first += 64) ASSERT_TRUE(rows.Add(StreamPart(first, 64), 1));
  EXPECT_EQ(ValuesOf(rows), Range(4 + 64 * 1024 - 4, 4));
  // Kept, the parts' slots and copies would take more than half a MiB.
  EXPECT_LT(rows.BytesHeld(), held + 256 * 1024);
}

// Sections at the given begins (as their ends) from source on a time base of whole seconds.
TKXDataPtr SectionsAt(const std::vector<int32_t>& begins) {
  std::vector<TSection32> sections;
  for (int32_t begin : begins) sections.push_back({begin, begin});
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  factory->SetUnit(QStringLiteral("s"));
  const auto positions = NewData<TKXCustomData>();
  positions->SetArray(TKXArray::CreateOfRaw(vtSection32, sections.data(), int32_t(sections.size()), 0));
  positions->SetBase(factory->Build());
  const std::vector<double> values(begins.size(), 1.0);
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(positions);
  return data;
}

// Merging rows of several sources while the limit drops the oldest: each row merges into the
// first kept row of its position, as a search through the rows from the first finds it.
TEST_F(DataGridRowLimitTest, CommonRowsMergeLikeALinearSearchThroughTheRowsKept) {
  struct TModelRow {
    int32_t begin;
    uint64_t source;
    bool operator==(const TModelRow&) const = default;
  };
  constexpr int64_t kLimit = 50;
  rows.SetMode(dgmCommonRows);
  rows.SetMaxRowCount(kLimit);
  std::mt19937 random(2027);
  std::vector<TModelRow> model;  // the rows in their order of arrival
  int32_t next = 0;
  for (int part = 0; part < 400; ++part) {
    const uint64_t source = 1 + random() % 3;
    std::vector<int32_t> begins;
    // Now and then a part larger than the limit.
    const size_t size = part % 37 == 36 ? size_t(kLimit + 10) : 1 + random() % 12;
    for (size_t i = 0; i < size; ++i)
      begins.push_back(random() % 2 == 0 || model.empty() ? next++ : model[random() % model.size()].begin);
    for (int32_t begin : begins) {
      const auto found =
          std::find_if(model.begin(), model.end(), [begin](const TModelRow& r) { return r.begin == begin; });
      if (found != model.end())
        found->source = 0;
      else
        model.push_back({begin, source});
    }
    if (int64_t(model.size()) > kLimit) model.erase(model.begin(), model.end() - kLimit);
    ASSERT_TRUE(rows.Add(SectionsAt(begins), source));
    std::vector<TModelRow> held;
    for (int64_t p = 0; p < rows.RowCount(); ++p)
      held.push_back({int32_t(rows.RowData(p).rBegin), rows.RowData(p).uSourceId});
    ASSERT_EQ(held, model) << "after part " << part;
  }
}

// The frame with its view and filter over a limited grid.
class DataGridFrameRowLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNumbers();
    frame.resize(600, 300);
  }
  void AddPart(int64_t count) {
    ASSERT_TRUE(frame.Add(StreamPart(next, count), 1));
    next += count;
  }
  // The begin times the view shows, model row after model row.
  std::vector<QString> ShownBegins() {
    std::vector<QString> begins;
    for (int r = 0; r < frame.Model()->rowCount(); ++r)
      begins.push_back(frame.Model()->data(frame.Model()->index(r, kBeginColumn), Qt::DisplayRole).toString());
    return begins;
  }
  std::vector<QString> BeginsOfGridRows() {
    std::vector<QString> begins;
    for (int64_t p = 0; p < frame.Rows().RowCount(); ++p) begins.push_back(frame.Rows().CellText(p, kBeginColumn));
    return begins;
  }
  // A text filter over the numbers' column.
  void FilterValuesBy(QChar digit) {
    TDataGridFilter& filter = frame.RowFilter();
    filter.SetEnabled(true);
    filter.SetMode(fmText);
    filter.SetText(QString(digit));
    filter.SetColumnIndex(ValueColumn());
    filter.UpdateFiltering();
    frame.Model()->Refresh();
  }
  // The begin times of the grid's rows whose number shows the digit, in the present order.
  std::vector<QString> BeginsOfRowsWith(QChar digit) {
    std::vector<QString> begins;
    for (int64_t p = 0; p < frame.Rows().RowCount(); ++p)
      if (frame.Rows().CellText(p, ValueColumn()).contains(digit))
        begins.push_back(frame.Rows().CellText(p, kBeginColumn));
    return begins;
  }
  // The numbers' column, after the internal ones.
  int32_t ValueColumn() { return frame.Rows().ColumnCount() - 1; }
  TDataGridFrame frame;
  int64_t next = 0;
};

TEST_F(DataGridFrameRowLimitTest, TheViewHearsOfTheOldestRowsAsRemovedAtTheTop) {
  frame.show();
  frame.SetMaxRowCount(8);
  AddPart(8);
  std::vector<std::pair<int, int>> removed;
  int resets = 0;
  QObject::connect(frame.Model(), &QAbstractItemModel::rowsRemoved,
                   [&removed](const QModelIndex&, int first, int last) { removed.emplace_back(first, last); });
  QObject::connect(frame.Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  AddPart(3);
  EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(frame.Model()->rowCount(), 8);
  EXPECT_EQ(ShownBegins(), BeginsOfGridRows());
}

// A large grid's view hears of changes at most every kCatchUpInterval ms: until then its rows
// stand for the grid's rows as they were, and rows that went are none.
TEST_F(DataGridFrameRowLimitTest, ALargeGridsViewMeetsNoRowThatWentBeforeItHeard) {
  int64_t now = 0;
  frame.Model()->SetClock([&now] { return now; });
  frame.show();
  const int64_t held = TDataGridModel::kCatchUpRows;
  frame.SetMaxRowCount(held);
  AddPart(held);
  ASSERT_EQ(frame.Model()->rowCount(), held);
  const QString thirdBegin = frame.Rows().CellText(2, kBeginColumn);
  AddPart(2);
  ASSERT_EQ(frame.Model()->rowCount(), held);
  EXPECT_EQ(frame.Model()->GridRow(0), -1);
  EXPECT_EQ(frame.Model()->GridRow(2), 0);
  EXPECT_EQ(frame.Model()->data(frame.Model()->index(2, kBeginColumn), Qt::DisplayRole).toString(), thirdBegin);
  EXPECT_FALSE(frame.Model()->data(frame.Model()->index(0, kBeginColumn), Qt::DisplayRole).isValid());
  now += TDataGridModel::kCatchUpInterval;
  AddPart(2);
  EXPECT_EQ(frame.Model()->rowCount(), held);
  EXPECT_EQ(frame.Model()->GridRow(int(held) - 1), held - 1);
  EXPECT_EQ(frame.Model()->data(frame.Model()->index(int(held) - 1, kBeginColumn), Qt::DisplayRole).toString(),
            frame.Rows().CellText(held - 1, kBeginColumn));
  EXPECT_EQ(frame.Model()->data(frame.Model()->index(0, kBeginColumn), Qt::DisplayRole).toString(),
            frame.Rows().CellText(0, kBeginColumn));
}

TEST_F(DataGridFrameRowLimitTest, AFilterShowsTheMatchingRowsOfThoseKept) {
  frame.SetMaxRowCount(20);
  AddPart(20);
  FilterValuesBy(QLatin1Char('5'));
  for (int part = 0; part < 7; ++part) AddPart(13);
  const std::vector<QString> expected = BeginsOfRowsWith(QLatin1Char('5'));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(frame.Rows().RowCount(), 20);
  EXPECT_EQ(ShownBegins(), expected);
}

TEST_F(DataGridFrameRowLimitTest, ASortedAndFilteredGridShowsOnlyMatchingRowsAfterTheLimitTookRows) {
  frame.SetMaxRowCount(10);
  AddPart(10);
  frame.SortBy(ValueColumn(), true);
  FilterValuesBy(QLatin1Char('2'));
  // Of the new rows 10 to 14 only 12 matches.
  AddPart(5);
  EXPECT_EQ(frame.Rows().RowCount(), 10);
  EXPECT_EQ(ShownBegins(), BeginsOfRowsWith(QLatin1Char('2')));
}

TEST_F(DataGridFrameRowLimitTest, TheToolbarSetsTheLimitAndSaysWhenRowsWentByIt) {
  frame.show();
  auto* box = frame.findChild<QSpinBox*>(QStringLiteral("MaxRowCount"));
  auto* note = frame.findChild<QLabel*>(QStringLiteral("DroppedRows"));
  ASSERT_TRUE(box && note);
  // Shown in the toolbar or in its overflow menu, as the width allows.
  const auto shown = [&] {
    for (QAction* action : frame.DefToolBar()->actions())
      if (frame.DefToolBar()->widgetForAction(action) == note) return action->isVisible();
    return false;
  };
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->text(), UIString(KXID_GRID_NO_ROW_LIMIT));
  QStringList changed;
  frame.OnPropertyChanged = [&changed](const QString& name) { changed << name; };
  box->setValue(5);
  EXPECT_EQ(frame.MaxRowCount(), 5);
  EXPECT_EQ(changed, QStringList{QStringLiteral("MaxRowCount")});
  AddPart(5);
  EXPECT_FALSE(shown());
  AddPart(3);
  EXPECT_TRUE(shown());
  EXPECT_EQ(note->text(), FormatText(UIString(KXID_GRID_ROWS_DROPPED_BY_LIMIT), {qint64(3)}));
  frame.Clear();
  EXPECT_FALSE(shown());
  // Set through the grid's settings, the box follows.
  frame.SetMaxRowCount(-7);
  EXPECT_EQ(box->value(), 0);
}

struct TDagdChunk {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem dagd = iff->AddStdChunkIn(iff->Root(), "RIFF", "DAGD");
};

TEST_F(DataGridFrameRowLimitTest, TheLimitIsSavedAndLoadedWithTheGrid) {
  frame.SetMaxRowCount(1234);
  TDagdChunk chunk;
  PChunkItem parent = chunk.dagd;
  bool parentChunk = false;
  frame.SaveToIFFStream(chunk.iff.get(), parent, parentChunk);
  TDataGridFrame loaded;
  loaded.LoadFromIFFStream(chunk.iff.get(), chunk.dagd);
  EXPECT_EQ(loaded.MaxRowCount(), 1234);
  EXPECT_EQ(loaded.findChild<QSpinBox*>(QStringLiteral("MaxRowCount"))->value(), 1234);
  // Loaded over a limited grid, settings without a limit take it away.
  TDataGridFrame unlimited;
  TDagdChunk plain;
  parent = plain.dagd;
  unlimited.SaveToIFFStream(plain.iff.get(), parent, parentChunk);
  EXPECT_FALSE(TIFFHelper(plain.iff.get(), plain.dagd).Contains("MAXR"));
  loaded.LoadFromIFFStream(plain.iff.get(), plain.dagd);
  EXPECT_EQ(loaded.MaxRowCount(), 0);
}

TEST_F(DataGridRowLimitTest, StoredLimitsThatNoGridCanHaveLoadAsTheNearestItCan) {
  struct Case {
    int64_t stored, loaded;
  };
  const Case cases[] = {{0, 0}, {-5, 0}, {std::numeric_limits<int64_t>::max(), TDataGridRows::kMaxRowLimit}};
  for (const Case& c : cases) {
    TDagdChunk chunk;
    TIFFHelper(chunk.iff.get(), chunk.dagd).WriteInt64("MAXR", c.stored);
    TDataGridViewLayout view;
    rows.SetMaxRowCount(99);
    LoadDataGridSettings(chunk.iff.get(), chunk.dagd, rows, view);
    EXPECT_EQ(rows.MaxRowCount(), c.loaded) << c.stored;
  }
  // A chunk too short for its value is none.
  TDagdChunk truncated;
  const uint16_t half = 7;
  TIFFHelper(truncated.iff.get(), truncated.dagd).Write("MAXR", &half, sizeof half);
  TDataGridViewLayout view;
  LoadDataGridSettings(truncated.iff.get(), truncated.dagd, rows, view);
  EXPECT_EQ(rows.MaxRowCount(), 0);
}

}  // namespace
