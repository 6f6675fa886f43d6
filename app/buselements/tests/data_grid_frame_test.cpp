/*
 * Drives a data grid frame offscreen and checks what its view model, row store, toolbar, header,
 * clipboard, export, stored settings and graph zoom do as data sets are added. Tests build on one
 * fixture, which installs a dialog presenter that answers in the user's place, and on a helper
 * that makes small numeric data sets on a time base. The zoom tests add a graph view on top and
 * register it as the main one. The presenter, the translator registry and the main graph view are
 * global, so set-up and tear-down must stay paired.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/element_classes.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "core/resources/kx_strings.h"
#include "data/data_factory.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "ui/sourcerows/main_graph_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

namespace {

// Answers dialogs through a function and messages by recording them.
class TAnsweringPresenter : public TDialogPresenter {
 public:
  // Stands in for the user: it may change the dialog's widgets, and its result becomes the
  // dialog's result. Left empty, each dialog counts as cancelled.
  std::function<bool(QDialog&)> Answer;
  QStringList Messages;
  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    // The message is answered at once with the default for its buttons, so no test waits on a
    // message box.
    return DefaultMessageResult(request.Buttons);
  }
  // The test for an empty function comes first, since calling an empty std::function throws.
  bool ExecuteDialog(QDialog& dialog) override { return Answer && Answer(dialog); }
};

// Value i stands at i × 0.5 s. With kDataContinuous a row reaches to the next one, so row 3 runs
// from 1.5 to 2 s; with flags of 0 a row ends where it begins, so row 4 is the point at 2 s.
TKXDataPtr FrameTestData(std::vector<double> values, uint32_t baseFlags = kDataContinuous) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(0.5);
  factory->SetUnit(QStringLiteral("s"));
  factory->SetFlags(baseFlags);
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  return data;
}

class DataGridFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives the fixture, so the translator is added only while float64 has none;
    // the tests that follow find it there.
    if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
      ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
    presenter = std::make_shared<TAnsweringPresenter>();
    SetDialogPresenter(presenter);
    frame.resize(600, 300);
  }
  // Runs before the fixture's members are destroyed, so the frame is torn down with the test's
  // presenter already taken out.
  void TearDown() override { SetDialogPresenter(nullptr); }
  std::shared_ptr<TAnsweringPresenter> presenter;
  TDataGridFrame frame;
};

// The two handlers differ in how often they are heard: filling happens once in the box's life, the
// window handler runs again when the box moves to another parent window.
TEST(ToolbarComboBox, FillsOnceAndHearsEveryNewWindow) {
  QWidget first, second;
  auto* box = new TKxSpTBXComboBox(&first);
  QStringList heard;
  box->OnReadyToBeFilled = [&](TKxSpTBXComboBox*) { heard << QStringLiteral("fill"); };
  box->OnCreateWnd = [&](TKxSpTBXComboBox*) { heard << QStringLiteral("window"); };
  first.show();
  box->hide();
  box->show();  // shown again in the same parent: no new window
  EXPECT_EQ(heard, (QStringList{"fill", "window"}));
  // The new parent gives the box a new window, so "window" is heard a second time while "fill" is
  // not: the entries are kept.
  box->setParent(&second);
  second.show();
  box->show();
  EXPECT_EQ(heard, (QStringList{"fill", "window", "window"}));
  box->addItem(QStringLiteral("a rather long entry of the list"));
  // Nothing is expected of the width itself; the call only has to cope with a long entry.
  box->DoCalcMaxDropDownWidth();
  TKxSpTBXComboBox unhandled;  // no handlers: showing works as ever
  unhandled.show();
  EXPECT_TRUE(unhandled.isVisible());
}

TEST_F(DataGridFrameTest, TheModeSelectorWorksOnlyWhileThereAreNoColumns) {
  QStringList changed;
  frame.OnPropertyChanged = [&](const QString& name) { changed << name; };
  // The selector has no entries until it is first shown, so the count of three below depends on
  // this call.
  frame.show();
  TKxSpTBXComboBox* selector = frame.ModeSelector();
  ASSERT_EQ(selector->count(), 3);
  EXPECT_TRUE(selector->isEnabled());
  selector->setCurrentIndex(2);
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test emits
  // it to play the user.
  emit selector->activated(2);
  EXPECT_EQ(frame.Mode(), dgmCommonRows);
  EXPECT_EQ(changed, QStringList{"Mode"});
  ASSERT_TRUE(frame.Add(FrameTestData({1, 2, 3}), 1));
  EXPECT_FALSE(selector->isEnabled());
  // With a column present the mode is locked in code as well as in the toolbar: the call leaves it
  // at dgmCommonRows.
  frame.SetMode(dgmNoCommon);
  EXPECT_EQ(frame.Mode(), dgmCommonRows);
  // Reset takes the columns away too, which unlocks both the selector and SetMode.
  frame.Reset();
  EXPECT_TRUE(selector->isEnabled());
  frame.SetMode(dgmCommonColumns);
  EXPECT_EQ(frame.Mode(), dgmCommonColumns);
}

TEST_F(DataGridFrameTest, ActionsFollowColumnsAndRows) {
  const QList<QAction*> actions = frame.DefToolBar()->actions();
  // Counts the enabled plain actions. Checkable ones and separators are left out, so the
  // comparison rests only on commands that need data.
  auto enabledCount = [&] {
    int n = 0;
    for (QAction* a : actions) n += a->isEnabled() && !a->isCheckable() && !a->isSeparator() ? 1 : 0;
    return n;
  };
  const int before = enabledCount();
  ASSERT_TRUE(frame.Add(FrameTestData({1, 2}), 1));
  EXPECT_GT(enabledCount(), before);
  EXPECT_EQ(frame.Model()->rowCount(), 2);
  EXPECT_EQ(frame.Model()->columnCount(), frame.Rows().ColumnCount());
  frame.Clear();
  EXPECT_EQ(frame.Model()->rowCount(), 0);
  EXPECT_EQ(frame.Model()->columnCount(), frame.Rows().ColumnCount());
}

// A stream's grid holds rows for hours: a part must reach the view as rows inserted at its end,
// and only the part's rows are asked whether they show, whatever the grid holds already.
TEST_F(DataGridFrameTest, APartReachesTheViewAsInsertedRowsAndOnlyItsRowsAreAsked) {
  frame.show();
  ASSERT_TRUE(frame.Add(FrameTestData(std::vector<double>(1000, 1.0)), 1));
  int asked = 0;
  frame.Model()->SetRowVisibility([&asked](TRowId, const TGridRowData& row) {
    ++asked;
    return row.rBegin != 501.0;
  });
  ASSERT_EQ(frame.Model()->rowCount(), 1000);
  // Setting the visibility may have asked about the 1000 rows held, so the count starts anew just
  // before the part is added.
  asked = 0;
  int resets = 0;
  std::vector<std::pair<int, int>> inserted;
  QObject::connect(frame.Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  QObject::connect(frame.Model(), &QAbstractItemModel::rowsInserted,
                   [&inserted](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
  const auto factory = CreateDataFactory(nullptr);
  // The 1000 rows held end at 1000 × 0.5 = 500 s, so this part carries straight on. Its rows begin
  // at 500, 500.5, 501 and so on, and the third is the one the visibility function refuses.
  factory->SetStart(500.0);
  factory->SetDelta(0.5);
  factory->SetUnit(QStringLiteral("s"));
  std::vector<double> part(10, 2.0);
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, part.data(), int32_t(part.size()), 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  ASSERT_TRUE(frame.Add(data, 1));
  EXPECT_EQ(asked, 10);
  EXPECT_EQ(resets, 0);
  // The row at 501 s does not show.
  EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{1000, 1008}}));
  EXPECT_EQ(frame.Model()->rowCount(), 1009);
  // The hidden row is grid row 1002, so view rows from 1002 on lie one behind the grid: view row
  // 1008 stands for grid row 1009. Column 3 is the begin time, which differs from row to row where
  // the values do not.
  EXPECT_EQ(frame.Rows().CellText(frame.Model()->GridRow(1008), 3), frame.Rows().CellText(1009, 3));
}

// A table view walks all its rows after each insertion: a large grid's view hears of new rows
// at most every kCatchUpInterval ms, all of them at once, and in time.
TEST_F(DataGridFrameTest, ALargeGridsViewHearsOfNewRowsAtMostTenTimesASecond) {
  // The model's clock moves only when the test moves it, so the adds cannot straddle a catch-up.
  int64_t now = 0;
  frame.Model()->SetClock([&now] { return now; });
  frame.show();
  // The number of rows from which the model holds back insertions; the first add brings the grid
  // exactly there and still shows at once.
  const int held = int(TDataGridModel::kCatchUpRows);
  ASSERT_TRUE(frame.Add(FrameTestData(std::vector<double>(size_t(held), 1.0)), 1));
  ASSERT_EQ(frame.Model()->rowCount(), held);
  int insertions = 0;
  QObject::connect(frame.Model(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
  ASSERT_TRUE(frame.Add(FrameTestData({2, 3}), 1));
  ASSERT_TRUE(frame.Add(FrameTestData({4, 5}), 1));
  // The grid already holds four more rows, but the view is still at the old count, as no events
  // have run and the clock stands still.
  EXPECT_EQ(frame.Model()->rowCount(), held);
  // The catch-up's timer runs on Qt's clock; the wait only bounds a hang.
  QElapsedTimer waited;
  waited.start();
  while (frame.Model()->rowCount() < held + 4 && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(frame.Model()->rowCount(), held + 4);
  // Both parts arrive in a single insertion of four rows, not one insertion each.
  EXPECT_EQ(insertions, 1);
  EXPECT_EQ(frame.Model()->GridRow(held + 3), held + 3);
  // Once an interval has passed since the last catch-up, new rows reach the view at once.
  now += TDataGridModel::kCatchUpInterval;
  // No events are processed after this add, so the two rows must reach the view within the call
  // itself.
  ASSERT_TRUE(frame.Add(FrameTestData({6, 7}), 1));
  EXPECT_EQ(frame.Model()->rowCount(), held + 6);
  EXPECT_EQ(insertions, 2);
}

// A long add looks at Escape every 1024 rows and lets events through: a data set that arrives
// then comes after the rows of the one being added, not between them.
TEST_F(DataGridFrameTest, DataThatArrivesDuringALongAddFollowsItsRows) {
  bool arrived = false;
  frame.Rows().AbortCheck = [&] {
    if (!arrived) {
      // Set before the nested add, so that a check made during that add cannot start another. The
      // outer add of 3000 rows passes more than one check, and only the first delivers data.
      arrived = true;
      EXPECT_TRUE(frame.Add(FrameTestData({7, 8}), 2));
    }
    // False means no abort, so the long add runs to its end.
    return false;
  };
  ASSERT_TRUE(frame.Add(FrameTestData(std::vector<double>(3000, 1.0)), 1));
  ASSERT_TRUE(arrived);
  // Gives anything still waiting in the event queue its turn before the rows are counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(frame.Rows().RowCount(), 3002);
  for (int64_t r = 0; r < 3000; ++r) ASSERT_EQ(frame.Rows().RowData(r).uSourceId, 1u) << r;
  EXPECT_EQ(frame.Rows().RowData(3000).uSourceId, 2u);
  EXPECT_EQ(frame.Model()->rowCount(), 3002);
}

TEST_F(DataGridFrameTest, TheHeaderMenuTogglesColumns) {
  ASSERT_TRUE(frame.Add(FrameTestData({1}), 1));
  const QList<QAction*> items = frame.HeaderPopup()->actions();
  ASSERT_EQ(items.size(), frame.Rows().ColumnCount());
  const int last = int(items.size()) - 1;
  // Each action carries its column's index as data, so the menu does not depend on the order of
  // its entries.
  EXPECT_EQ(items[last]->data().toInt(), last);
  EXPECT_TRUE(items[last]->isChecked());
  items[last]->trigger();
  EXPECT_TRUE(frame.Tree()->isColumnHidden(last));
  EXPECT_FALSE(frame.Rows().GetColumnVisible(last));
  // The menu is asked for again instead of reusing the earlier list, so the test does not rely on
  // the actions outliving the first toggle. It also leaves the column visible again.
  frame.HeaderPopup()->actions()[last]->trigger();
  EXPECT_FALSE(frame.Tree()->isColumnHidden(last));
}

TEST_F(DataGridFrameTest, TheColumnDialogHidesTheUncheckedColumns) {
  ASSERT_TRUE(frame.Add(FrameTestData({1}), 1));
  presenter->Answer = [](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ColumnList"));
    if (!list) return false;
    list->item(list->count() - 1)->setCheckState(Qt::Unchecked);
    return true;
  };
  frame.SelectColumns();
  EXPECT_TRUE(frame.Tree()->isColumnHidden(frame.Rows().ColumnCount() - 1));
  frame.HeaderPopup()->actions().back()->trigger();  // back for the other tests
}

TEST_F(DataGridFrameTest, ExportThroughTheDialogWritesTheChosenFormatOnce) {
  ASSERT_TRUE(frame.Add(FrameTestData({1, 2}), 1));
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("x.csv"));
  {
    // The file object closes at the end of this block, so the old content is on disk before the
    // export replaces it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  presenter->Answer = [&](QDialog& dialog) {
    // The cast is unchecked: it holds only as long as ExportData presents a QFileDialog.
    auto& files = static_cast<QFileDialog&>(dialog);
    files.selectNameFilter(QStringLiteral("CSV (*.csv)"));
    files.selectFile(file);
    return true;
  };
  frame.ExportData();
  // The chosen name already ends in .csv, so the extension must not be appended again.
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".csv")));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray csv = written.readAll();
  EXPECT_EQ(csv.count("\r\n"), 3);  // the captions and two rows
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(DataGridFrameTest, CopyWithoutSelectionTakesTheShownRows) {
  ASSERT_TRUE(frame.Add(FrameTestData({1, 2, 3}), 1));
  // The rows begin at 0, 0.5 and 1 s, so only the first is hidden.
  frame.Model()->SetRowVisibility([](TRowId, const TGridRowData& row) { return row.rBegin > 0.2; });
  frame.CopyToClipboard();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  const QString text = QString::fromUtf8(mime->data(QStringLiteral("text/plain")));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);  // captions and the two rows shown
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/html")));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/csv")));
}

TEST_F(DataGridFrameTest, HeaderClicksSortAndToggleTheDirection) {
  ASSERT_TRUE(frame.Add(FrameTestData({3, 1, 2}), 1));
  const int value = frame.Rows().ColumnCount() - 1;
  emit frame.Tree()->horizontalHeader()->sectionClicked(value);
  // Read from the row store, not the view: sorting reorders the grid's rows themselves. The first
  // click sorts 3, 1, 2 upwards, the second turns the direction round.
  EXPECT_EQ(frame.Rows().CellText(0, value), QStringLiteral("1 "));
  emit frame.Tree()->horizontalHeader()->sectionClicked(value);
  EXPECT_TRUE(frame.SortDescending());
  EXPECT_EQ(frame.Rows().CellText(0, value), QStringLiteral("3 "));
}

TEST_F(DataGridFrameTest, StoredSettingsComeBackInANewFrame) {
  frame.SetMode(dgmCommonColumns);
  ASSERT_TRUE(frame.Add(FrameTestData({1, 2}), 5));
  // Moves the last column to the front on screen only; its logical index stays, which is what the
  // final check looks for.
  frame.Tree()->horizontalHeader()->moveSection(frame.Rows().ColumnCount() - 1, 0);
  frame.SortBy(2, true);
  frame.SetSetGraphCursors(false);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  // Passed by reference along with the chunk: saving clears it, and loading then uses the chunk as
  // the save left it.
  bool parent = true;
  frame.SaveToIFFStream(iff.get(), chunk, parent);
  EXPECT_FALSE(parent);
  TDataGridFrame loaded;
  loaded.LoadFromIFFStream(iff.get(), chunk);
  EXPECT_EQ(loaded.Mode(), dgmCommonColumns);
  EXPECT_FALSE(loaded.SetGraphCursors());
  EXPECT_EQ(loaded.SortColumn(), 2);
  EXPECT_TRUE(loaded.SortDescending());
  ASSERT_EQ(loaded.Rows().ColumnCount(), frame.Rows().ColumnCount());
  EXPECT_EQ(loaded.Tree()->horizontalHeader()->logicalIndex(0), frame.Rows().ColumnCount() - 1);
}

TEST_F(DataGridFrameTest, CaptionsAndModeTextsComeFromTheTextTable) {
  frame.show();  // the mode selector fills when it is first shown
  ASSERT_TRUE(frame.Add(FrameTestData({1}), 1));
  QStringList headers;
  for (int c = 0; c < frame.Model()->columnCount(); ++c)
    headers << frame.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  // The row number's column has a blank header, so its name appears only in the menu caption
  // checked below. The value column's header carries the data's unit.
  EXPECT_EQ(headers.join(QLatin1Char('|')).toStdString(),
            " |Signal source|Time|Begin|End|Difference|Reciprocal|Value [V]");
  EXPECT_EQ(frame.Rows().ColumnState(0).MenuCaption.toStdString(), "Row");
  QStringList modes;
  for (int i = 0; i < frame.ModeSelector()->count(); ++i) modes << frame.ModeSelector()->itemText(i);
  EXPECT_EQ(modes.join(QLatin1Char('|')).toStdString(), "Separate columns and rows|Common columns|Common rows");
}

// The main window's graph view with its first graph selected, over 0 to 10 s.
class DataGridZoomTest : public DataGridFrameTest {
 protected:
  void SetUp() override {
    DataGridFrameTest::SetUp();
    view.resize(800, 400);
    SetMainGraphView(&view);
    view.SetSelectedGraph(Graph());
    if (Graph()->BottomScales().ScaleCount() == 0) Graph()->NewScale(TAlign::alBottom);
    // The same unit as the time base of the test data, so row times can be placed on this scale.
    Scale()->SetUnit_(QStringLiteral("s"));
    Scale()->SetMinMaxVal(0, 10);
    // A visible span of four seconds inside the range of 0 to 10; the tests compare against both.
    Scale()->SetMinMaxVisible(2, 6);
  }
  void TearDown() override {
    // The global pointer is cleared while the view, a member of this fixture, still exists.
    SetMainGraphView(nullptr);
    DataGridFrameTest::TearDown();
  }
  TDXGraph* Graph() const { return view.GetGraph(0); }
  TCustomScale* Scale() const { return Graph()->BottomScales().Scales(0); }
  void DoubleClick(int row) { emit frame.Tree()->doubleClicked(frame.Model()->index(row, 1)); }
  TDXView view;
};

TEST_F(DataGridZoomTest, ADoubleClickZoomsTheSelectedGraphOntoTheRowWithCursors) {
  struct Case {
    const char* what;
    uint32_t baseFlags;
    int row;
    double visibleLow, visibleHigh, cursorLow, cursorHigh;
  };
  // Ten divisions: a row with a length keeps a margin of an eighth of it on each side; a row
  // that begins where it ends keeps the visible span of four seconds, centred on it.
  const Case cases[] = {
      {"a row with a length", kDataContinuous, 3, 1.5 - 0.0625, 2 + 0.0625, 1.5, 2},
      {"a point", 0, 4, 0, 4, 2, 2},
  };
  for (const Case& c : cases) {
    frame.Reset();
    // The first case leaves a span of only 0.625 s. Since a point keeps the span it finds, the
    // second case needs the four seconds back.
    Scale()->SetMinMaxVisible(2, 6);
    ASSERT_TRUE(frame.Add(FrameTestData({1, 2, 3, 4, 5, 6}, c.baseFlags), 1)) << c.what;
    DoubleClick(c.row);
    EXPECT_NEAR(Scale()->MinVisible(), c.visibleLow, 1e-9) << c.what;
    EXPECT_NEAR(Scale()->MaxVisible(), c.visibleHigh, 1e-9) << c.what;
    ASSERT_TRUE(Graph()->ShowVCursors()) << c.what;
    double low = 0, high = 0;
    Graph()->GetVCursorValues(low, high);
    EXPECT_NEAR(low, c.cursorLow, 1e-9) << c.what;
    EXPECT_NEAR(high, c.cursorHigh, 1e-9) << c.what;
    // Switched off so that the next case proves its own double click shows them.
    Graph()->SetShowVCursors(false);
  }
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(DataGridZoomTest, ARowTheSelectedGraphCannotShowLeavesItAndSaysSo) {
  ASSERT_TRUE(frame.Add(FrameTestData(std::vector<double>(30, 1.0)), 1));
  DoubleClick(25);  // 12.5 s, beyond the scale's end
  view.SetSelectedGraph(nullptr);
  // Row 0 would fit the scale, so the missing selection is the sole reason for this refusal, and
  // its message has no second line.
  DoubleClick(0);
  EXPECT_NEAR(Scale()->MinVisible(), 2, 1e-9);
  EXPECT_NEAR(Scale()->MaxVisible(), 6, 1e-9);
  // Graph() fetches the graph by index, so it can still be examined after the selection is gone.
  EXPECT_FALSE(Graph()->ShowVCursors());
  ASSERT_EQ(presenter->Messages.size(), 2);
  EXPECT_EQ(presenter->Messages[0],
            UIString(KXID_GRID_NO_GRAPH) + QStringLiteral("\r\n") + UIString(KXID_GRID_ROW_OUTSIDE_SCALE));
  EXPECT_EQ(presenter->Messages[1], UIString(KXID_GRID_NO_GRAPH));
}

}  // namespace
