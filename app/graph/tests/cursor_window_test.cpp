/*
 * Checks the window that shows a value table: its tool bars, its height, its clipboard text, its
 * context menu, and saving to and loading from a chunk file. Window and table refer to each other
 * through handlers and actions, and a choice made on either side must show on the other. Windows
 * can close themselves by deferred deletion, so the tests run those deletions by hand before they
 * check that a window is gone. A second fixture writes a configuration file first, to see that its
 * keys leave items out of the tool bars.
 */
#include "graph/cursor_window.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/values/std_measurements.h"
#include "graph/values/tests/sample_source.h"
#include "graph/values/value_collection.h"
#include "signals/tests/hide_at_end.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Deferred deletions normally wait for an event loop, and none runs in these tests. Sending just
// that event type carries them out without handling other posted events.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class CursorWindow : public ::testing::Test {
 protected:
  ComPtr<TValueCollection> NewTable() {
    auto table = made(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr)));
    // Two measurements, hence the two rows and checked items the tests start from.
    table->SetStdMeasurements(SetOf(smMax) | SetOf(smMean));
    return table;
  }
  // The destructor body runs before the member made is destroyed, so windows still waiting for
  // deletion go first.
  ~CursorWindow() override { RunDeferredDeletes(); }
  THideAtEnd made;
};

// Finds the item by the measurement stored in its data, over both tool bars, so callers need not
// know which one holds it. Returns null when the item was left out.
QAction* ItemOf(TCursorWindow& w, TStdMeasurement m) {
  const QList<QAction*> items = w.CursorMeasurementsToolbar()->actions() + w.MeasurementsToolbar()->actions();
  for (QAction* item : items)
    if (item->data().toInt() == m) return item;
  return nullptr;
}

TEST_F(CursorWindow, ToolBarsChooseTheTablesMeasurements) {
  auto table = NewTable();
  auto* window = new TCursorWindow(nullptr, table.get());
  EXPECT_EQ(window->CursorMeasurementsToolbar()->actions().size(), 7);
  EXPECT_EQ(window->MeasurementsToolbar()->actions().size(), 26);
  const QList<QAction*> actions = window->ActionToolbar()->actions();
  // An assertion, because the lines below index the list up to 4.
  ASSERT_EQ(actions.size(), 5);
  // Select, copy and reference resistance are the table's own actions, shown in the window's tool
  // bar, while the other two belong to the window.
  EXPECT_EQ(actions[0], table->SelectMeasurementsAction());
  EXPECT_EQ(actions[1], table->CopyToClipboardAction());
  EXPECT_EQ(actions[2], window->ShowBaseInfoAction());
  EXPECT_EQ(actions[3], window->AlwaysOnTopAction());
  EXPECT_EQ(actions[4], table->DBmReferenceResistanceAction());
  EXPECT_EQ(window->ListView()->topLevelItemCount(), 2);  // the table fills the list

  EXPECT_TRUE(ItemOf(*window, smMax)->isChecked());
  EXPECT_FALSE(ItemOf(*window, smRMS)->isChecked());
  // From tool bar to table: each trigger toggles one measurement in the table's set, and turning
  // the last one off leaves an empty set.
  ItemOf(*window, smRMS)->trigger();
  EXPECT_EQ(table->GetStdMeasurements(), SetOf(smMax) | SetOf(smMean) | SetOf(smRMS));
  ItemOf(*window, smMax)->trigger();
  ItemOf(*window, smMean)->trigger();
  ItemOf(*window, smRMS)->trigger();
  EXPECT_EQ(table->GetStdMeasurements(), 0u);
  // From table to tool bar: a change made directly on the table has to update the check marks.
  table->SetStdMeasurements(SetOf(smStdDev));
  EXPECT_TRUE(ItemOf(*window, smStdDev)->isChecked());
  // The frequency domain has no pulse measurements to offer.
  table->SetDomain(dmFrequency);
  EXPECT_FALSE(ItemOf(*window, smRiseTime)->isVisible());
  delete window;
}

TEST_F(CursorWindow, HeightFollowsTheRowsAndTheBaseInformation) {
  auto table = NewTable();
  auto* window = new TCursorWindow(nullptr, table.get());
  ASSERT_GT(window->CommonListView()->topLevelItemCount(), 0);
  EXPECT_EQ(window->CommonListView()->topLevelItem(0)->text(0), UIString(KXID_TIME));
  // Heights are compared with each other rather than with pixel numbers, which depend on font and
  // style.
  const int withTwo = window->height();
  // The height is fixed to the contents, so the user can change only the width.
  EXPECT_EQ(window->minimumHeight(), window->maximumHeight());
  table->Add(smRMS);
  const int withThree = window->height();
  EXPECT_GT(withThree, withTwo);
  // Hiding the base information takes its rows out of the height, and showing it again must give
  // back exactly the same height.
  window->ShowBaseInfoAction()->trigger();
  EXPECT_FALSE(window->ShowBaseInfo());
  EXPECT_LT(window->height(), withThree);
  window->SetShowBaseInfo(true);
  EXPECT_TRUE(window->ShowBaseInfoAction()->isChecked());
  EXPECT_EQ(window->height(), withThree);
  delete window;
}

// The window appends the base information to the text that the table collects, so the test asks
// the table and finds the window's part at the end.
TEST_F(CursorWindow, ClipboardTextEndsWithTheBaseInformation) {
  auto table = NewTable();
  auto source = made(SampleSource(std::vector<double>(10, 1.0), 1000));
  table->ConnectSource(source.get());
  auto* window = new TCursorWindow(nullptr, table.get());
  QStringList lines;
  table->GetClipboardText(lines);
  TBaseInfoRows rows;
  table->FillBaseInfoRows(rows, bioHeader | bioValues | bioClipboard);
  // One line more than the rows, for the empty line that separates them from the table.
  ASSERT_GE(lines.size(), int(rows.size()) + 1);
  // With 8 lines and 3 rows, for example, the rows start at index 5 and the empty line is at 4.
  const int first = lines.size() - int(rows.size());
  EXPECT_EQ(lines[first - 1], QString());
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(lines[first + int(r)], QStringList(rows[r].begin(), rows[r].end()).join('\t'));
    // At least four tabs, which makes five columns or more in each row.
    EXPECT_GE(lines[first + int(r)].count('\t'), 4);
  }
  delete window;
}

TEST_F(CursorWindow, NoHandlerOfAGoneWindowRemainsReachable) {
  // The window goes first: it takes the table with it and leaves no handler behind.
  auto table = NewTable();
  auto* window = new TCursorWindow(nullptr, table.get());
  // The test still holds a reference, so the table object can be asked for its handlers after the
  // window is gone.
  delete window;
  EXPECT_FALSE(table->OnReleaseContainer);
  EXPECT_FALSE(table->OnConnectSource);
  EXPECT_FALSE(table->OnSourceChanged);
  EXPECT_FALSE(table->OnGetClipboardText);
  EXPECT_EQ(table->SourceListView(), nullptr);

  // The table asks to be released: the window lets go and closes.
  auto released = NewTable();
  // A QPointer turns null when its widget is destroyed, so it can be asked safely after the window
  // may have deleted itself.
  QPointer<TCursorWindow> closing = new TCursorWindow(nullptr, released.get());
  closing->show();
  released->ReleaseContainer();
  // The link is cut at once, inside the release call, while the window object itself lives until
  // the deferred deletion.
  EXPECT_EQ(closing->ValueCollection(), nullptr);
  EXPECT_FALSE(released->OnConnectSource);
  RunDeferredDeletes();
  EXPECT_TRUE(closing.isNull());
  auto source = made(SampleSource(std::vector<double>(10, 1.0), 1000));
  released->ConnectSource(source.get());  // reaches no window

  // The table is hidden: the window frees itself once the notification has ended.
  auto hidden = NewTable();
  QPointer<TCursorWindow> freed = new TCursorWindow(nullptr, hidden.get());
  hidden->ContainerDestroying();
  EXPECT_EQ(freed->ValueCollection(), nullptr);
  RunDeferredDeletes();
  EXPECT_TRUE(freed.isNull());
  // The table can still be used, and these changes must not reach the freed window.
  hidden->SetStdMeasurements(SetOf(smRMS));
  hidden->SetCaption("after");
}

TEST_F(CursorWindow, RightClickOffersWhatTheClickedCellAllows) {
  auto table = NewTable();
  auto source = made(SampleSource(std::vector<double>(10, 1.0), 1000));
  table->ConnectSource(source.get());
  auto* window = new TCursorWindow(nullptr, table.get());
  window->show();
  QTreeWidget* list = window->ListView();
  // The second row, the mean. Its rectangle supplies only the height of the click; the column is
  // chosen by the x value.
  const QRect caption = list->visualItemRect(list->topLevelItem(1));
  const auto rightClick = [&](QPoint at) {
    // Sent straight to the viewport, in its own coordinates, so the click needs no real mouse and
    // lands on a known cell.
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    // Closes the menu that the press opened. Its actions stay, and the test triggers them
    // directly.
    window->ContextMenu()->hide();
  };
  // x = 3 lies in the first column, the caption, where no single value can be switched but the
  // whole measurement can be removed.
  rightClick({3, caption.center().y()});
  // The list is fetched once and used again after the second click, so the menu has to keep its
  // actions and change only their state.
  QList<QAction*> items = window->ContextMenu()->actions();
  EXPECT_FALSE(items[0]->isVisible());  // enable value
  EXPECT_FALSE(items[1]->isVisible());  // disable value
  EXPECT_TRUE(items[4]->isVisible());   // remove measurement
  items[4]->trigger();
  EXPECT_EQ(table->GetMeasurementCount(), 1);

  // Two pixels into column 1, the value of the first source.
  const int valueX = list->header()->sectionPosition(1) + 2;
  rightClick({valueX, list->visualItemRect(list->topLevelItem(0)).center().y()});
  // Both items show on a value cell, but only the one that would change something is enabled: the
  // value is on, so it can be disabled.
  EXPECT_TRUE(items[1]->isVisible() && items[1]->isEnabled());
  EXPECT_TRUE(items[0]->isVisible() && !items[0]->isEnabled());
  items[1]->trigger();
  EXPECT_FALSE(table->GetMeasurementEnabled(0, 0));
  delete window;
}

// A chunk file in memory with one cursor-window container.
struct CuwiFile {
  // Declared before the stream that works on its address, so it is also destroyed after it.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem cuwi = nullptr;
  // SaveToIFFStream starts from the root and leaves the window's own container in cuwi, which is
  // what the tests read from afterwards.
  PChunkItem Save(TCursorWindow& w) {
    cuwi = iff->Root();
    bool parent = true;
    w.SaveToIFFStream(iff.get(), cuwi, parent, 0);
    return cuwi;
  }
};

TEST_F(CursorWindow, StoresItsRectangleBaseInformationAndTable) {
  auto table = NewTable();
  auto* window = new TCursorWindow(nullptr, table.get());
  // Only position and width are chosen here. The current height is passed back in because it is
  // fixed by the contents.
  window->setGeometry(40, 50, 300, window->height());
  window->SetShowBaseInfo(false);
  table->SetStdMeasurements(SetOf(smRMS) | SetOf(smPeriod));
  CuwiFile file;
  PChunkItem chunk = file.Save(*window);
  TIFFHelper helper(file.iff.get(), chunk);
  // Four 32-bit numbers make 16 bytes, and the pixels per inch one 16-bit number.
  EXPECT_EQ(helper.GetSize("RECT"), 16u);
  EXPECT_EQ(helper.GetSize("SPPI"), 2u);
  // The default of 9 tells a stored 0 from a missing chunk.
  EXPECT_EQ(helper.ReadDWORD("SBIF", 9), 0u);
  // The table is saved in a container of its own inside the window's.
  ASSERT_NE(file.iff->FindStdChunkIn(chunk, {iffid::RIFF, "SINK"}, 1), nullptr);

  auto other = NewTable();
  // Loads into a second window whose table starts with other measurements, so matching values can
  // only come from the file.
  auto* loaded = new TCursorWindow(nullptr, other.get());
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_FALSE(loaded->ShowBaseInfo());
  EXPECT_EQ(other->GetStdMeasurements(), SetOf(smRMS) | SetOf(smPeriod));
  EXPECT_EQ(loaded->geometry().topLeft(), window->geometry().topLeft());
  EXPECT_EQ(loaded->width(), 300);
  delete loaded;
  delete window;
}

TEST_F(CursorWindow, DamagedChunksTakeTheDefaults) {
  auto table = NewTable();
  auto* window = new TCursorWindow(nullptr, table.get());
  // Set to the opposite of the default, so the check for true below shows that loading sets the
  // default rather than keeping the old value.
  window->SetShowBaseInfo(false);
  window->setGeometry(10, 10, 250, window->height());
  CuwiFile file;
  PChunkItem chunk = file.iff->AddStdChunkIn(file.iff->Root(), iffid::RIFF, "CUWI");
  // Three numbers, 12 bytes instead of 16, so the rectangle is ignored as a whole and the window
  // stays at 10, 10.
  const int32_t shortRect[3] = {1, 2, 3};
  file.iff->WriteChunkIn(chunk, "RECT", shortRect, sizeof shortRect, true);
  // Two bytes where the flag is read as four, so its value of 0 must not be taken.
  const uint16_t shortFlag = 0;
  file.iff->WriteChunkIn(chunk, "SBIF", &shortFlag, sizeof shortFlag, true);
  // A table container of another class is left alone.
  PChunkItem foreign = file.iff->AddStdChunkIn(chunk, iffid::RIFF, "SINK");
  // A class id that is not the table's, so the measurements set by NewTable have to survive the
  // load.
  const QUuid other = KxGuid("{00000000-0000-0000-0000-000000000001}");
  TIFFHelper(file.iff.get(), foreign).WriteGUID("CLID", other);
  window->LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 10));
  EXPECT_TRUE(window->ShowBaseInfo());
  EXPECT_EQ(table->GetStdMeasurements(), SetOf(smMax) | SetOf(smMean));

  // A stored pixels-per-inch of 0 counts as 96 instead of dividing the rectangle by it.
  const int32_t rect[4] = {100, 120, 400, 320};
  // The rectangle now has its full 16 bytes, so this time it is used.
  file.iff->WriteChunkIn(chunk, "RECT", rect, sizeof rect, true);
  const uint16_t zero = 0;
  file.iff->WriteChunkIn(chunk, "SPPI", &zero, sizeof zero, true);
  window->LoadFromIFFStream(file.iff.get(), chunk, 0);
  // The expected rectangle goes through the same scaling as a file stored at 96, so the test holds
  // at other screen resolutions too.
  const TRect expected = ScaleRectForDpi({100, 120, 400, 320}, 96);
  EXPECT_EQ(window->geometry().topLeft(), QPoint(expected.Left, expected.Top));
  EXPECT_EQ(window->width(), expected.Right - expected.Left);
  delete window;
}

}  // namespace

namespace {

// Builds on the application environment because these tests need a configuration file of their
// own.
class CursorWindowConfig : public AppEnvironmentTest {
 protected:
  THideAtEnd made;
};

TEST_F(CursorWindowConfig, KeysSetToFalseLeaveTheirItemsOut) {
  // The file must be written before the configuration is initialised, and both before the window
  // is made, since its tool bars are filled according to these keys.
  WriteFile(ConfigIni(),
            "[AppConfig]\nGraph.CursorWindow.Toolbar.CopyToClipboard=0\nGraph.CursorWindow.Toolbar.ShowBaseInfo=0\n"
            "Graph.CursorWindow.Toolbar.Measurement.RiseTime=0\nGraph.CursorWindow.Toolbar.Measurement.Left=0\n");
  InitializeAppConfig();
  auto table = made(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr)));
  // Rise time is selected in the table although its item is left out, so the window has to cope
  // with a measurement that has no item.
  table->SetStdMeasurements(SetOf(smRiseTime));
  auto* window = new TCursorWindow(nullptr, table.get());
  // One item fewer in each tool bar than the usual 7 and 26: Left is missing here and RiseTime
  // below.
  EXPECT_EQ(window->CursorMeasurementsToolbar()->actions().size(), 6);
  EXPECT_EQ(window->MeasurementsToolbar()->actions().size(), 25);
  EXPECT_EQ(ItemOf(*window, smRiseTime), nullptr);
  const QList<QAction*> actions = window->ActionToolbar()->actions();
  ASSERT_EQ(actions.size(), 3);
  // Copy and base information, usually at 1 and 2, are gone, so the always-on-top action moves up
  // from 3 to 1.
  EXPECT_EQ(actions[1], window->AlwaysOnTopAction());
  delete window;
}

}  // namespace
