/*
 * Runs the meter's CSV logging against a temporary folder and reads the files back. Starting a run
 * fixes the folder, the time prefix and the number of sources; each line is then written by source
 * index, and a source's file appears with its first line. Write failures are collected and told
 * later through the presenter, which is scripted here. The field helpers are tested alone and, at
 * the end, together with Python's csv reader.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>

#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/values/number_format.h"
#include "sinks/meters/meter_log_files.h"
#include "sinks/meters/tests/scripted_dialog_presenter.h"

namespace {

const QStringList kHeader{"Time", "RMS", "State"};

// A file that cannot be opened reads as empty text, so the comparison fails and the test goes on.
QString ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The folder is declared before the log and so destroyed after it: it is removed only once the log
// is gone.
struct MeterLogFilesTest : ::testing::Test {
  QTemporaryDir dir;
  TMeterLogFiles log;
  std::shared_ptr<TScriptedDialogPresenter> presenter = TScriptedDialogPresenter::Install();
  void TearDown() override { SetDialogPresenter(nullptr); }
  // A fixed start time makes the file prefix predictable.
  void Start(int sources) { log.StartIn(dir.path(), QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)), sources); }
};

TEST_F(MeterLogFilesTest, FileNameJoinsFolderPrefixAndCleanedSourceName) {
  Start(1);
  // The space and the slash both become underscores, so a source name cannot add a folder level.
  // The start time 2024-03-07 09:05:03 gives 20240307_090503.
  EXPECT_EQ(log.FileName(QStringLiteral("Ch 1/a")), dir.path() + QStringLiteral("/20240307_090503_Ch_1_a.csv"));
}

TEST_F(MeterLogFilesTest, OnlySourcesWithDataGetAFileWithOneHeader) {
  Start(2);
  // Source 0 never writes, so it gets no file. The empty time field makes each line begin with a
  // comma.
  ASSERT_TRUE(log.WriteLine(1, QStringLiteral("B"), kHeader, {"", "1.5", "'on'"}));
  ASSERT_TRUE(log.WriteLine(1, QStringLiteral("B"), kHeader, {"", "2", "'off'"}));
  EXPECT_FALSE(QFile::exists(log.FileName(QStringLiteral("A"))));
  EXPECT_EQ(ReadAll(log.FileName(QStringLiteral("B"))), QStringLiteral("Time,RMS,State\r\n,1.5,'on'\r\n,2,'off'\r\n"));
  // A disconnecting first source leaves the second writing to its own file.
  log.RemoveEntry(0);
  // Removing entry 0 moves the second source down to index 0. Its open file has to move with it,
  // or the line would land elsewhere.
  ASSERT_TRUE(log.WriteLine(0, QStringLiteral("B"), kHeader, {"", "3", "'on'"}));
  EXPECT_TRUE(ReadAll(log.FileName(QStringLiteral("B"))).endsWith(QStringLiteral(",3,'on'\r\n")));
}

TEST_F(MeterLogFilesTest, NewRunWritesNewFiles) {
  Start(1);
  log.WriteLine(0, QStringLiteral("A"), kHeader, {"", "1", "'x'"});
  const QString first = log.FileName(QStringLiteral("A"));
  log.Stop();
  // The prefix is taken from the start time, so a later start gives another name and the first
  // file keeps its header and single line.
  log.StartIn(dir.path(), QDateTime(QDate(2024, 3, 7), QTime(9, 6, 0)), 1);
  log.WriteLine(0, QStringLiteral("A"), kHeader, {"", "2", "'y'"});
  EXPECT_NE(log.FileName(QStringLiteral("A")), first);
  EXPECT_EQ(ReadAll(first).count(u'\n'), 2);
}

TEST_F(MeterLogFilesTest, FailureIsToldOnceLaterAndRetried) {
  const QString missing = dir.path() + QStringLiteral("/gone");
  log.StartIn(missing, QDateTime::currentDateTime(), 1);
  EXPECT_NO_THROW(EXPECT_FALSE(log.WriteLine(0, QStringLiteral("A"), kHeader, {"", "1", "'x'"})));
  // A second failure of the same file must not add a second message.
  EXPECT_FALSE(log.WriteLine(0, QStringLiteral("A"), kHeader, {"", "1", "'x'"}));
  // Not told inside the notification, but once from the queue.
  EXPECT_TRUE(presenter->Messages.isEmpty());
  log.DeliverPendingReports();
  EXPECT_EQ(presenter->Messages.size(), 1);
  // Once the folder exists the next write opens the file by itself, without a new start.
  ASSERT_TRUE(QDir().mkpath(missing));
  EXPECT_TRUE(log.WriteLine(0, QStringLiteral("A"), kHeader, {"", "2", "'y'"}));
  EXPECT_TRUE(log.FileOpen(0));
}

TEST_F(MeterLogFilesTest, CancelledFolderDialogLeavesLoggingOff) {
  presenter->Script = [](QDialog&) { return false; };
  EXPECT_FALSE(log.Start(nullptr, 1));
  EXPECT_FALSE(log.Enabled());
  // Plays a user who picks the temporary folder; returning true stands for accepting the dialog.
  presenter->Script = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    files.selectFile(dir.path());
    files.setDirectory(dir.path());
    return true;
  };
  EXPECT_TRUE(log.Start(nullptr, 2));
  EXPECT_TRUE(log.Enabled());
  EXPECT_FALSE(log.Path().isEmpty());
}

TEST(MeterLogFieldsTest, TextsKeepTheirColumnsAndNumbersUseTheAppFormat) {
  // A comma would split the field, so it becomes a space; the inner quote stays. Warnings are
  // treated alike but get no quotes, and ", " leaves two spaces.
  EXPECT_EQ(MeterLogText(QStringLiteral("a,b'c")), QStringLiteral("'a b'c'"));
  EXPECT_EQ(MeterLogWarning(QStringLiteral("clipped: Ch 1, Ch 2")), QStringLiteral("clipped: Ch 1  Ch 2"));
  // The sum is really 0.30000000000000004; fifteen significant digits hide the binary remainder.
  EXPECT_EQ(MeterLogNumber(0.1 + 0.2), QStringLiteral("0.3"));
  EXPECT_EQ(MeterLogNumber(1.0 / 3), QStringLiteral("0.333333333333333"));
  EXPECT_EQ(MeterLogTimeStamp(0), QString());
  // The time separator is the user's setting, so the expected text is built with it, whereas the
  // dashes of the date are fixed.
  const QChar sep = UserTimeSeparator();
  // 2024-03-07 09:05:03.250
  const double t = 45358 + (9 * 3600 + 5 * 60 + 3.25) / 86400;
  EXPECT_EQ(MeterLogTimeStamp(t),
            QStringLiteral("2024-03-07 09") + sep + QStringLiteral("05") + sep + QStringLiteral("03.250"));
}

TEST_F(MeterLogFilesTest, PythonCsvReadsHeaderTimeValuesAndWarnings) {
  Start(1);
  // Whole days plus a fraction of a day: 9:05:03.25 is 32703.25 seconds out of 86400.
  const double t = 45358 + (9 * 3600 + 5 * 60 + 3.25) / 86400;
  log.WriteLine(0, QStringLiteral("Ch 1"), {"Time", "RMS", "State", "Warning"},
                {MeterLogTimeStamp(t), MeterLogNumber(1.25), MeterLogText(QStringLiteral("on, high")),
                 MeterLogWarning(QStringLiteral("clipped, Ch 1"))});
  QProcess python;
  python.start(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                      "print(len(rows), len(rows[0]), len(rows[1]), float(rows[1][1]), rows[1][2], rows[1][3])"),
       log.FileName(QStringLiteral("Ch 1"))});
  // A machine without Python skips the test rather than failing it.
  if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit) GTEST_SKIP() << "no python3";
  // Two rows of four fields each. The reader's quote character is the double quote, so the single
  // quotes come through as part of the text.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
            QStringLiteral("2 4 4 1.25 'on  high' clipped  Ch 1"));
}

}  // namespace
