// SPDX-License-Identifier: GPL-3.0-or-later
// The window both analyzers share, as a user meets it: a stored place that must land on the
// desktop, a log save that fails, and following the log while new lines arrive.
#include "decoders/analyzers/analyzer_window.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"
#include "core/routines/tests/file_size_limit.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Loads a window place stored as "RECT" (left, top, right, bottom) at the given pixels per inch.
QRect LoadedPlace(const int32_t (&rect)[4], uint16_t storedPpi) {
  // One memory stream takes the written chunks and is then read back by LoadAnalyzerWindowPlace
  // through the same root chunk, so no file is involved.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  TIFFHelper h(iff.get(), chunk);
  h.Write("RECT", rect, sizeof rect);
  // The pixels per inch go in beside the rectangle because its numbers mean nothing without them:
  // 800 pixels stored at 192 are 400 on a screen at 96.
  h.WriteWord("SPPI", storedPpi);
  TAnalyzerWindow window({});
  LoadAnalyzerWindowPlace(window, iff.get(), chunk);
  return window.geometry();
}

// Right and Bottom lie just outside the rectangle, so the size is a plain difference. QRect's
// constructor from two corner points counts both corners and would come out one pixel larger each
// way.
QRect QRectOf(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

TEST(AnalyzerWindowTest, AStoredPlaceLandsOnTheDesktop) {
  // Fixed at 96 so that the sizes in the table are plain pixels, and only the case stored at 192
  // is scaled.
  SetScreenPixelsPerInch(96);
  const QRect desktop = QRectOf(DesktopArea());
  // The smallest place expected below is 340 by 240. On a smaller desktop no such window could lie
  // wholly inside, and the contains check would fail for the wrong reason.
  ASSERT_GE(desktop.width(), 340);
  ASSERT_GE(desktop.height(), 240);
  constexpr int32_t kFar = std::numeric_limits<int32_t>::max(), kNear = std::numeric_limits<int32_t>::min();
  struct TPlaceCase {
    const char* what;
    int32_t rect[4];
    uint16_t ppi;
    QSize size;  // the size the window gets
  };
  // Where the size is usable only the position moves: 5000 to 5400 stays 400 wide. Swapped edges
  // give a width of -1000 and end at the minimum of 340 by 240. Near kFar, left plus 340 no longer
  // fits in 32 bits, and from kNear to kFar the width itself does not.
  const TPlaceCase cases[] = {
      {"right of every screen", {5000, 100, 5400, 400}, 96, {400, 300}},
      {"above and left of every screen", {-9000, -9000, -8600, -8700}, 96, {400, 300}},
      {"smaller than the window's minimum, off the screen", {5000, 100, 5100, 150}, 96, {340, 240}},
      {"right and left swapped", {50000, 50000, 49000, 49000}, 96, {340, 240}},
      {"at the end of the coordinates", {kFar - 100, kFar - 100, kFar, kFar}, 96, {340, 240}},
      {"across all coordinates", {kNear, kNear, kFar, kFar}, 96, {}},
      {"stored at twice the pixels per inch", {200, 100, 1000, 700}, 192, {400, 300}},
  };
  for (const TPlaceCase& c : cases) {
    const QRect place = LoadedPlace(c.rect, c.ppi);
    // A default QSize is -1 by -1 and so not valid. It marks the case without a fixed size, where
    // overlapping the desktop is enough.
    if (c.size.isValid()) {
      EXPECT_EQ(place.size(), c.size) << c.what;
      EXPECT_TRUE(desktop.contains(place)) << c.what << ": " << place.x() << ", " << place.y();
    } else {
      EXPECT_TRUE(desktop.intersects(place)) << c.what;
    }
  }
  EXPECT_EQ(LoadedPlace({100, 50, 500, 350}, 96), QRect(100, 50, 400, 300)) << "a place on the screen stays";
}

TEST(AnalyzerWindowTest, AFailedLogSaveReportsAndLosesNothing) {
  InitializeKXStrings();
  EXPECT_EQ(TAnalyzerWindow({}).SaveAction()->text().toStdString(), "Save") << "the log's save, not the desktop's";
  QTemporaryDir dir;
  const QString existing = dir.filePath("log.txt");
  {
    // The inner block closes the file, so the earlier log is on disk before a save is tried over
    // it.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier log\n");
  }
  QStringList lines;
  // The shortest line has 17 characters, so the log exceeds 34000 characters and cannot fit in the
  // 1024 that the disk full case allows.
  for (int i = 0; i < 2000; ++i) lines << QStringLiteral("line %1 of the log").arg(i);
  struct TSaveFailure {
    const char* what;
    QString file;
    bool diskFull;
  };
  const TSaveFailure failures[] = {
      {"missing folder", dir.filePath("no folder/log.txt"), false},
      {"disk full over an existing file", existing, true},
  };
  for (const TSaveFailure& f : failures) {
    TAnalyzerWindow window({});
    window.ShowLog(lines);
    TScopedDialogPresenter presenter;
    presenter->OnDialog = [&](QDialog& dialog) {
      // Puts the case's path into the file dialog. Other dialogs are only answered, and true is
      // returned for each.
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) files->selectFile(f.file);
      return true;
    };
    {
      // The limit lasts only for the save: leaving the block lifts it before the results are read.
      std::optional<FileSizeLimit> full;
      if (f.diskFull) full.emplace(1024);
      window.SaveAction()->trigger();
    }
    // One message for each failure: none would hide the loss from the user, and two would report
    // it twice.
    EXPECT_EQ(presenter->Messages.size(), 1) << f.what;
    EXPECT_EQ(window.Log()->toPlainText(), lines.join('\n')) << f.what;
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "earlier log\n") << f.what;
    // The second condition leaves out the disk full case, whose target is meant to exist.
    EXPECT_FALSE(QFile::exists(f.file) && f.file != existing) << f.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"}) << f.what << ": no temporary file left";
  }
}

TEST(AnalyzerWindowTest, AutoScrollFollowsTheLogOnlyWhileChecked) {
  TAnalyzerWindow window({});
  // Shown so that the text is laid out and the scroll bar gets a range.
  window.show();
  QStringList lines;
  for (int i = 0; i < 500; ++i) lines << QString::number(i);
  window.ShowLog(lines);
  QScrollBar* bar = window.Log()->verticalScrollBar();
  // setValue clamps to the range, so the places 40 and 10 used below need a maximum well above
  // them.
  ASSERT_GT(bar->maximum(), 100);
  EXPECT_FALSE(window.AutoScrollAction()->isChecked()) << "off in a new window";
  bar->setValue(40);
  lines << "more";
  window.ShowLog(lines);
  EXPECT_EQ(bar->value(), 40) << "a reader's place stays while auto scroll is off";

  window.AutoScrollAction()->trigger();
  EXPECT_TRUE(window.AutoScrollAction()->isChecked());
  lines << "still more";
  window.ShowLog(lines);
  EXPECT_EQ(bar->value(), bar->maximum()) << "the last line is shown";
  // Being at the maximum would also hold for a range that had shrunk to nothing, so the place must
  // have moved past 40 as well.
  EXPECT_GT(bar->value(), 40);

  window.AutoScrollAction()->trigger();
  EXPECT_FALSE(window.AutoScrollAction()->isChecked());
  // A place far from the end, so that any following of the new line would show.
  bar->setValue(10);
  lines << "last";
  window.ShowLog(lines);
  EXPECT_EQ(bar->value(), 10);
}

}  // namespace
