// SPDX-License-Identifier: GPL-3.0-or-later
// Desktops with a disk writer: every setting of the writer comes back when the desktop is opened
// again, and a console run converts such a desktop without waiting for anyone and without changing
// the writer: nobody can answer a question there, and the files the writer wrote before stay as
// they are.

#include "main/tests/console_run_fixture.h"
#include "main/tests/loading_fixture.h"
#include "main/tests/quiet_start_settings.h"

#include "core/iff/iff_stream.h"
#include "main/desktop_writer.h"
#include "main/graph_sink_proxy.h"
#include "signals/signal_registry.h"
#include "sinks/diskwriter/csv_stream_format.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <functional>

#include <signal.h>

namespace {

class DiskWriterDesktopTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    InstallGraphSinkProxy();
    AvailableSignals().AddLocalSignal(SignalClassOf<TSinkDiskWriter>(), "Disk writer", signal_kind::Sink, 0);
  }
  // A desktop of a demo instrument whose first channel feeds a disk writer named base.
  QString WriteDesktop(const QString& name, const QString& base,
                       const std::function<void(TSinkDiskWriter&)>& configure = {}) {
    const ComPtr<IInstrument> scope = CreateDemoScope(2);
    const ComPtr<TSinkDiskWriter> writer(NewObject<TSinkDiskWriter>(nullptr));
    writer->SetAlias(QStringLiteral("recorder"));
    writer->SetBaseFileName(base);
    if (configure) configure(*writer);
    EXPECT_EQ(writer->ConnectSource(QueryAs<ISource>(scope->GetChannel(0).get()).get()), connect_result::Done);
    ActiveSignals().Add(writer.get());
    const QString path = run.filePath(name);
    SaveDesktopToFile(*form, path, QString(), 0, false);
    ClearWorkspace(*form);
    writer->HideNotify();
    GetDeviceList().Items().Clear();
    return path;
  }
  static ComPtr<TSinkDiskWriter> LoadedWriter() {
    for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
      if (auto* writer = dynamic_cast<TSinkDiskWriter*>(ActiveSignals().GetSignal(i).get()))
        return ComPtr<TSinkDiskWriter>(writer);
    return {};
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir run;
};

TEST_F(DiskWriterDesktopTest, EverySettingOfTheWriterComesBack) {
  const QString base = run.filePath(QStringLiteral("rec"));
  TCSVColumns columns;
  columns.ColumnSeparator = u',';
  columns.StoreSampleNumber = true;
  TCSVNumbers numbers;
  numbers.Precision = 5;
  const QString desk = WriteDesktop(QStringLiteral("desk.kxs"), base, [&](TSinkDiskWriter& w) {
    w.SetStoreOneOfN(10);
    w.SetUseTemporaryFile(true);
    w.SetAllSourcesInOne(true);
    w.SetUserFileSizeLimit(1000000);
    w.SetFileNameOptions(FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime));
    w.SetStoreMax(7);
    w.SetDeleteOnMaxStored(true);
    auto* csv = dynamic_cast<TCSVStreamFormat*>(w.StreamFormat());
    ASSERT_NE(csv, nullptr);
    csv->SetColumns(columns);
    csv->SetNumbers(numbers);
  });
  ASSERT_TRUE(Load(desk, QStringLiteral("d")));
  const ComPtr<TSinkDiskWriter> w = LoadedWriter();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->BaseFileName(), base);
  EXPECT_EQ(w->GetSourceCount(), 1);
  EXPECT_EQ(w->StoreOneOfN(), 10u);
  EXPECT_TRUE(w->UseTemporaryFile());
  EXPECT_TRUE(w->AllSourcesInOneSetting());
  EXPECT_EQ(w->UserFileSizeLimit(), 1000000);
  EXPECT_EQ(w->FileNameOptions(), FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime));
  EXPECT_EQ(w->StoreMax(), 7u);
  EXPECT_TRUE(w->DeleteOnMaxStored());
  auto* csv = dynamic_cast<TCSVStreamFormat*>(w->StreamFormat());
  ASSERT_NE(csv, nullptr);
  EXPECT_EQ(csv->Columns().ColumnSeparator, u',');
  EXPECT_TRUE(csv->Columns().StoreSampleNumber);
  EXPECT_EQ(csv->Numbers().Precision, 5);
}

// A run without a user has nobody to ask and no reason to change the writer: a converted desktop
// still records where the loaded one did.
TEST_F(DiskWriterDesktopTest, AConsoleRunOfAWriterWhoseFirstFileExistsKeepsTheWriterAndTouchesNoFile) {
  const QString base = run.filePath(QStringLiteral("rec"));
  const QString desk = WriteDesktop(QStringLiteral("desk.kxs"), base);
  const QString first = base + QStringLiteral("_01_000.csv");
  {
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("recorded before\r\n");
  }
  const ConsoleRun conversion = RunConsole(run, {"-d", desk, "-SaveAll", "copy"}, 30000);
  // The instrument was saved idle: nothing records, so nothing would be overwritten.
  EXPECT_EQ(conversion.exitCode, 0) << conversion.errors.constData();
  EXPECT_FALSE(conversion.errors.contains("exists already")) << conversion.errors.constData();
  EXPECT_FALSE(conversion.errors.contains("recorder was disconnected")) << conversion.errors.constData();
  EXPECT_EQ(Read(first), QByteArray("recorded before\r\n"));
  ASSERT_TRUE(Load(run.filePath(QStringLiteral("copy.kxs")), QStringLiteral("d")));
  const ComPtr<TSinkDiskWriter> w = LoadedWriter();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->BaseFileName(), base);
  EXPECT_EQ(w->GetSourceCount(), 1);
}

// The writer's window was open when the desktop was saved: a console run opens it too, without
// a display, and Qt's notices about that stay off the standard error stream.
TEST_F(DiskWriterDesktopTest, AConsoleRunWritesOnlyItsOwnMessagesWhereItsWindowsCannotShow) {
  const QString desk = WriteDesktop(QStringLiteral("desk.kxs"), run.filePath(QStringLiteral("rec")),
                                    [](TSinkDiskWriter& w) { w.ShowControlWindow(); });
  const ConsoleRun conversion = RunConsole(run, {"-d", desk, "-SaveAll", "copy"}, 30000);
  EXPECT_EQ(conversion.exitCode, 0) << conversion.errors.constData();
  for (const char* notice : {"This plugin does not support", "QPainter", "QWidget::"})
    EXPECT_FALSE(conversion.errors.contains(notice)) << conversion.errors.constData();
  EXPECT_TRUE(conversion.errors.contains("demo instrument")) << conversion.errors.constData();
}

// A logout or a shutdown (SIGTERM) ends a window that records as File > Exit does: the writer's
// file is closed as its format needs (its last chunk written, moved from its temporary name),
// and a reader of its own reads it whole.
TEST_F(DiskWriterDesktopTest, AFileBeingWrittenIsWholeAfterSIGTERM) {
  constexpr int kHangLimitMs = 120000;
  QTemporaryDir records, home;
  const QString desk =
      WriteDesktop(QStringLiteral("recording.kxs"), records.filePath(QStringLiteral("rec")), [](TSinkDiskWriter& w) {
        w.SetUseTemporaryFile(true);
        TCSVColumns columns;
        columns.ColumnSeparator = u',';
        dynamic_cast<TCSVStreamFormat&>(*w.StreamFormat()).SetColumns(columns);
      });
  ASSERT_TRUE(WriteQuietStartSettings(home.filePath(QStringLiteral("XDG_CONFIG_HOME/Lumetra/lumetra.ini")),
                                      "[Instrument]\nStart after load=always\n"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(home.path());
  program.start(QStringLiteral(LUMETRA_EXECUTABLE), {QStringLiteral("-d"), desk});
  ASSERT_TRUE(program.waitForStarted());
  // Recording: the file grows past its header.
  auto recorded = [&] {
    for (const QFileInfo& file : QDir(records.path()).entryInfoList(QDir::Files))
      if (file.size() > 4096) return true;
    return false;
  };
  QElapsedTimer clock;
  clock.start();
  while (!recorded() && program.state() == QProcess::Running && clock.elapsed() < kHangLimitMs) QThread::msleep(20);
  ASSERT_TRUE(recorded()) << program.readAllStandardError().constData();
  ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(kHangLimitMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "killed by the signal, not ended by it";
  EXPECT_EQ(program.exitCode(), 128 + SIGTERM) << program.readAllStandardError().constData();
  const QStringList left = QDir(records.path()).entryList(QDir::Files);
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  ASSERT_TRUE(left.front().endsWith(QLatin1String(".csv"))) << left.front().toStdString();
  QProcess reader;
  reader.start(QStringLiteral("python3"), {QStringLiteral(LUMETRA_MAIN_TEST_DATA "/check_csv.py"),
                                           records.filePath(left.front()), QStringLiteral(",")});
  ASSERT_TRUE(reader.waitForFinished(kHangLimitMs));
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
}

}  // namespace
