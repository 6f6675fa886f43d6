// SPDX-License-Identifier: GPL-3.0-or-later
// A disk writer whose disk fills up or whose folder goes away while it records: it stops, keeps
// every file it wrote whole, and says why in its window and caption, the main window's status
// bar, the debug log and a message; a source connected again lets it write again.

#include "sinks/diskwriter/tests/disk_writer_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/main_form.h"
#include "sinks/diskwriter/disk_writer_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr const char* kFullDevice = "/dev/full";

class DiskWriterStop : public DiskWriterFixture {
 protected:
  void SetUp() override {
    DiskWriterFixture::SetUp();
    InitializeKXStrings();
    InitializeStringPoster();
    StringPoster->SetConsumer([this](const QStringList& lines) { debugLog += lines; });
    SetApplicationMainForm(&mainWindow);
  }
  void TearDown() override {
    SetApplicationMainForm(nullptr);
    FinalizeStringPoster();
    DiskWriterFixture::TearDown();
  }
  // What the status bar shows beside its hints.
  QStringList StatusNotices() const {
    QStringList texts;
    for (const QLabel* label : mainWindow.statusBar()->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts << label->text();
    return texts;
  }
  void PumpDebugLog() {
    QElapsedTimer clock;
    clock.start();
    while (debugLog.isEmpty() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The writer's first record, written and closed; its second meets what prepare left in place.
  void RecordTwice(TSinkDiskWriter& w, TBufferSource& s, const std::function<void()>& prepare) {
    ASSERT_EQ(w.ConnectSource(&s), connect_result::Done);
    Fill(&s, 10, counter);
    Deliver(&s, kRecord);
    prepare();
    Fill(&s, 10, counter);
    Deliver(&s, kRecord);
  }
  // The reason reaches every place the user looks.
  void ExpectShownEverywhere(TSinkDiskWriter& w, TDiskWriterForm& window, const QString& reason) {
    EXPECT_EQ(w.GetSourceCount(), 0);
    EXPECT_TRUE(w.StopReason().contains(reason)) << w.StopReason().toStdString();
    EXPECT_TRUE(window.lblStopped->isVisibleTo(&window));
    EXPECT_TRUE(window.lblStopped->text().contains(reason)) << window.lblStopped->text().toStdString();
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("stopped"))) << window.windowTitle().toStdString();
    ProcessMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(reason)) << messages[0].toStdString();
    // and how to go on: nothing else makes it write again.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("again to go on writing"))) << messages[0].toStdString();
    ASSERT_EQ(StatusNotices().size(), 1);
    EXPECT_TRUE(StatusNotices()[0].contains(reason)) << StatusNotices()[0].toStdString();
    PumpDebugLog();
    ASSERT_EQ(debugLog.size(), 1);
    EXPECT_TRUE(debugLog[0].contains(reason)) << debugLog[0].toStdString();
  }

  QMainWindow mainWindow;
  QStringList debugLog;
  int64_t counter = 0;
};

TEST_F(DiskWriterStop, AFullDiskStopsEveryFormatAndKeepsTheFilesWrittenWhole) {
  if (!QFileInfo(QString::fromLatin1(kFullDevice)).exists()) GTEST_SKIP() << kFullDevice << " is missing";
  for (const uint32_t fileTypeID : {4u, 3u, 2u, 1u}) {
    messages.clear();
    debugLog.clear();
    auto w = Writer(fileTypeID);
    auto s = Source();
    TDiskWriterForm window(w.get());
    const QString extension = QLatin1Char('.') + w->StreamFormat()->Extension();
    const QString first = Base() + QStringLiteral("_01_000") + extension;
    QByteArray firstBytes;
    // The second file lies on a full disk: every write to it fails as the file system refuses it.
    RecordTwice(*w, *s, [&] {
      firstBytes = target.Read(QFileInfo(first).fileName());
      QFile::link(QString::fromLatin1(kFullDevice), Base() + QStringLiteral("_01_001") + extension);
    });
    SCOPED_TRACE(extension.toStdString());
    ASSERT_FALSE(firstBytes.isEmpty());
    ExpectShownEverywhere(*w, window, QStringLiteral("No space left on device"));
    EXPECT_EQ(target.Read(QFileInfo(first).fileName()), firstBytes);

    // Connected again, the writer writes again and no longer says it stopped.
    QFile::remove(Base() + QStringLiteral("_01_001") + extension);
    ASSERT_EQ(w->ConnectSource(s.get()), connect_result::Done);
    EXPECT_TRUE(w->StopReason().isEmpty());
    EXPECT_FALSE(window.lblStopped->isVisibleTo(&window));
    EXPECT_FALSE(window.windowTitle().endsWith(QStringLiteral("stopped")));
    EXPECT_TRUE(StatusNotices().isEmpty());
    Fill(s.get(), 10, counter);
    Deliver(s.get(), kRecord);
    EXPECT_EQ(w->GetSourceCount(), 1);
    EXPECT_TRUE(w->StopReason().isEmpty());
    w->DisconnectSources();
    for (const QString& name : target.Entries()) QFile::remove(target.Path(name));
  }
}

TEST_F(DiskWriterStop, AFolderThatGoesAwayStopsTheWriter) {
  ASSERT_TRUE(QDir(target.dir.path()).mkdir(QStringLiteral("run")));
  auto w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  w->SetBaseFileName(target.Path(QStringLiteral("run/meas")));
  auto s = Source();
  TDiskWriterForm window(w.get());
  RecordTwice(*w, *s,
              [&] { ASSERT_TRUE(QDir(target.dir.path()).rename(QStringLiteral("run"), QStringLiteral("moved"))); });
  ExpectShownEverywhere(*w, window, QStringLiteral("cannot be reached"));
  // The file written before the folder went is whole where the folder went.
  const QList<QByteArray> lines = target.Read(QStringLiteral("moved/meas_01_000.csv")).split('\n');
  EXPECT_EQ(lines.size(), 9 + 10 + 1);
}

}  // namespace
