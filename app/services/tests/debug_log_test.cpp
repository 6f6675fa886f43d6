/*
 * Runs the debug log end to end: lines posted from a worker thread enter the string poster's
 * queue, the event loop carries them to a dock panel in the host window, and the tests read that
 * panel's memo. Posted lines move while the test thread pumps events, so checks on them follow a
 * pump loop or a fixed number of passes. The fixture points the ini at a temporary directory, so
 * the panel height can be stored and read back there.
 */
#include "services/debug_log.h"

#include "core/resources/app_ini.h"
#include "core/tasks/string_poster.h"
#include "services/dbg_log_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs the event loop in slices of up to 5 ms until the condition holds, and gives up with false
// after 60 seconds. The condition is tested before the clock, so one that already holds succeeds
// without processing any event.
bool PumpDebugLogUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Set before the ini is made again, so that the new one is looked up in the temporary
    // directory.
    qputenv("XDG_CONFIG_HOME", FConfigHome.path().toLocal8Bit());
    FinalizeAppIni();
    InitializeAppIni();
    InitializeStringPoster();
    InstallDebugLog();
  }
  // Takes things down in the reverse of SetUp's order and puts the environment variable back last.
  void TearDown() override {
    UninstallDebugLog();
    FinalizeStringPoster();
    FinalizeAppIni();
    qputenv("XDG_CONFIG_HOME", FSavedConfigHome);
  }
  // The key's spelling must match the one DebugLogHeight reads; with another one the stored 350
  // would come back as 200.
  static void StoreLogHeight(const QString& value) {
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("Debug"), QStringLiteral("LogHeigth"), value);
    ini->UpdateFile();
  }
  // -1 stands for a missing value, as it can't be mistaken for a height in the accepted range.
  static int StoredLogHeight() {
    TAppIniAccess ini;
    return ini->ReadInteger(QStringLiteral("Debug"), QStringLiteral("LogHeigth"), -1);
  }
  // Posts the lines from another thread, as the log's producers do.
  static void PostFromWorker(const QStringList& lines) {
    // The join holds the caller until the last line is posted, so a later IsEmpty check can't run
    // ahead of the worker.
    std::thread([lines] {
      for (const QString& line : lines) StringPoster->Post(line);
    }).join();
  }
  // Gives an empty text while there is no panel, so wait conditions may call it early.
  static QString MemoText() { return DebugLogFrame() ? DebugLogFrame()->Memo()->toPlainText() : QString(); }

 private:
  QTemporaryDir FConfigHome;
  QByteArray FSavedConfigHome;
};

// Lines from before the main window exists wait and head the memo when the panel is made; an
// empty text is an empty line.
TEST_F(DebugLogTest, LinesFromBeforeTheHostHeadThePanel) {
  PostFromWorker({"early", "", "second"});
  PumpDebugLogUntil([] { return StringPoster->IsEmpty(); });
  EXPECT_EQ(DebugLogFrame(), nullptr);
  QMainWindow window;
  SetDebugLogHost(&window);
  PostFromWorker({"late"});
  // Waits for the last line and not just for the frame, because the comparison below needs the
  // whole text.
  ASSERT_TRUE(PumpDebugLogUntil([] { return DebugLogFrame() != nullptr && MemoText().endsWith("late"); }));
  EXPECT_EQ(MemoText(), "early\n\nsecond\nlate");
  auto* panel = window.findChild<QDockWidget*>(QStringLiteral("DebugLogPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(window.dockWidgetArea(panel), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(QFontInfo(DebugLogFrame()->Memo()->font()).fixedPitch());
}

// Bursts while the panel is shown, and before there is a panel, leave it their newest lines only.
TEST_F(DebugLogTest, BurstsLeaveThePanelTheirNewestLines) {
  QStringList burst;
  for (int i = 0; i < 25000; ++i) burst << QStringLiteral("line %1").arg(i);
  PostFromWorker(burst);
  PumpDebugLogUntil([] { return StringPoster->IsEmpty(); });
  QMainWindow window;
  SetDebugLogHost(&window);
  for (int round = 0; round < 3; ++round) {
    PostFromWorker(burst);
    // Each round ends with the same line, so the memo's end alone could still be that of the round
    // before; the queue must be empty too.
    ASSERT_TRUE(PumpDebugLogUntil([] { return StringPoster->IsEmpty() && MemoText().endsWith("line 24999"); }))
        << round;
  }
  QPlainTextEdit* memo = DebugLogFrame()->Memo();
  // Four bursts make 100000 lines. The count is checked as a range, which leaves room for trimming
  // a block of lines at a time.
  EXPECT_LE(memo->blockCount(), 10000);
  EXPECT_GE(memo->blockCount(), 9000);
  EXPECT_TRUE(MemoText().endsWith("line 24998\nline 24999"));
}

// Once the panel was closed, posted lines are no longer shown, nor kept in the queue.
TEST_F(DebugLogTest, LinesAfterThePanelClosedAreDropped) {
  QMainWindow window;
  SetDebugLogHost(&window);
  PostFromWorker({"shown"});
  ASSERT_TRUE(PumpDebugLogUntil([] { return DebugLogFrame() != nullptr; }));
  window.findChild<QDockWidget*>(QStringLiteral("DebugLogPanel"))->close();
  // processEvents doesn't carry out deferred deletes at this level, so the event is sent by hand
  // to destroy the closed panel now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(DebugLogFrame(), nullptr);
  PostFromWorker({"after", "the", "close"});
  // A fixed number of passes, not a wait for the empty queue, gives a wrongly made new panel time
  // to appear.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(StringPoster->IsEmpty());
  EXPECT_EQ(window.findChild<QDockWidget*>(QStringLiteral("DebugLogPanel")), nullptr);
}

// The panel's height comes from "Debug"/"LogHeigth", 200 outside 20 ... 2000, and is saved when
// the panel goes, so the next run restores it.
TEST_F(DebugLogTest, PanelHeightIsReadInItsRangeAndSavedWhenThePanelGoes) {
  // Both limits belong to the range: 20 and 2000 are kept, while 19 and 2001 give 200 and are not
  // moved to the nearer limit.
  const struct {
    const char* stored;
    int height;
  } cases[] = {{"", 200},   {"350", 350},  {"20", 20},  {"2000", 2000},
               {"19", 200}, {"2001", 200}, {"-5", 200}, {"tall", 200}};
  for (const auto& c : cases) {
    StoreLogHeight(QString::fromLatin1(c.stored));
    EXPECT_EQ(DebugLogHeight(), c.height) << c.stored;
  }
  StoreLogHeight(QStringLiteral("350"));
  {
    QMainWindow window;
    window.resize(800, 900);
    SetDebugLogHost(&window);
    PostFromWorker({"line"});
    ASSERT_TRUE(PumpDebugLogUntil([] { return DebugLogFrame() != nullptr; }));
    auto* panel = window.findChild<QDockWidget*>(QStringLiteral("DebugLogPanel"));
    EXPECT_EQ(panel->height(), 350);
    // 260 differs from the loaded 350, so the value read after the window's scope ends must be the
    // height the panel had last.
    panel->resize(panel->width(), 260);
  }
  EXPECT_EQ(StoredLogHeight(), 260);
}

// Calls the button handlers on a frame of its own, without poster or host. The memo's text has no
// final newline, yet the drawn line must start on a new row and leave the next text a fresh one.
TEST_F(DebugLogTest, ButtonsClearCopyAndDrawALine) {
  TDbgLogFrame frame;
  frame.Memo()->setPlainText("one\ntwo");
  frame.btCopyClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo");
  frame.btLineClick();
  EXPECT_EQ(frame.Memo()->toPlainText(), "one\ntwo\n" + QString(80, u'=') + "\n");
  frame.btClearClick();
  EXPECT_TRUE(frame.Memo()->toPlainText().isEmpty());
}

}  // namespace
