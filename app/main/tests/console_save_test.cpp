// SPDX-License-Identifier: GPL-3.0-or-later
// What console runs save from a desktop with a measured record: the instrument's data as CSV with
// its time stamp written as a time, and a live object's data or the reason why it cannot be.

#include "main/tests/console_run_fixture.h"
#include "main/tests/loading_fixture.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/desktop_writer.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "signals/source_sink.h"
#include "signals/signal_registry.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class ConsoleSaveTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TIOSerialAnalyzer>(), "Serial analyzer", signal_kind::InputOutput,
                                      0);
  }
  // A desktop of a demo instrument that measured one record, kept when it loads; a decoder on its
  // first channel when asked for.
  QString WriteMeasuredDesktop(const QString& name, bool withDecoder) {
    SetStartAfterLoad("never");
    const ComPtr<IInstrument> scope = CreateDemoScope(2);
    const ComPtr<ISource> channel = QueryAs<ISource>(scope->GetChannel(0).get());
    // Shown in a graph, as the demo desktop shows it, so the record is kept with the desktop.
    EXPECT_TRUE(form->View()->GetGraph(0)->AddSource(channel.get()));
    ComPtr<ISink> decoder;
    if (withDecoder) {
      decoder = QueryAs<ISink>(AvailableSignals().CreateSignal(TIOSerialAnalyzer::kClassGUID).get());
      EXPECT_TRUE(decoder);
      if (decoder) {
        EXPECT_EQ(decoder->ConnectSource(channel.get()), connect_result::Done);
        ActiveSignals().Add(QueryAs<ISignal>(decoder.get()).get());
      }
    }
    EXPECT_TRUE(MeasureOnce(scope.get()));
    QCoreApplication::processEvents();
    const QString path = run.filePath(name);
    SaveDesktopToFile(*form, path, QString(), 0, false);
    ClearWorkspace(*form);
    GetDeviceList().Items().Clear();
    // The console run reads the same settings.
    QFile::copy(ConfigIni(), run.filePath(QStringLiteral("XDG_CONFIG_HOME/Lumetra/") + IniName()));
    return path;
  }
  QTemporaryDir run;
};

TEST_F(ConsoleSaveTest, AnInstrumentsCsvFileStampsItsRecordWithATime) {
  QDir(run.path()).mkpath(QStringLiteral("XDG_CONFIG_HOME/Lumetra"));
  const QString desk = WriteMeasuredDesktop(QStringLiteral("desk.kxs"), false);
  const ConsoleRun conversion = RunConsole(run, {"-d", desk, "-SaveScp", "scope.csv"});
  EXPECT_EQ(conversion.exitCode, 0) << conversion.errors.constData();
  QFile file(run.filePath(QStringLiteral("scope.csv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GT(lines.size(), 9);
  const QString stamp = QString::fromUtf8(lines[1]).trimmed();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                  .match(stamp)
                  .hasMatch())
      << stamp.toStdString() << " | " << lines[0].toStdString() << "|" << lines[1].toStdString() << "|"
      << lines[9].toStdString();
}

TEST_F(ConsoleSaveTest, ADecodersDataSavedAsCsvOrTheReasonWhyNot) {
  QDir(run.path()).mkpath(QStringLiteral("XDG_CONFIG_HOME/Lumetra"));
  const QString desk = WriteMeasuredDesktop(QStringLiteral("desk.kxs"), true);
  const ConsoleRun conversion = RunConsole(run, {"-d", desk, "-SaveObj", "decoded.csv"});
  // The decoder's outputs (levels, bits, frames) are no table of one time base: the run fails and
  // tells why, and writes nothing.
  EXPECT_EQ(conversion.exitCode, 1);
  EXPECT_TRUE(conversion.errors.contains("CSV files cannot hold this object's data: its"))
      << conversion.errors.constData();
  EXPECT_FALSE(QFileInfo::exists(run.filePath(QStringLiteral("decoded.csv"))));
}

}  // namespace
