// SPDX-License-Identifier: GPL-3.0-or-later
// The serial analyzer as a user meets it: sources connected, the log of its window, the settings
// page, the stored settings and closing the window.
#include "decoders/analyzers/serial_analyzer_sink.h"
#include "decoders/analyzers/serial_analyzer_window.h"
#include "decoders/decoder_registration.h"

#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/signal_registry.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"

#include "uart_capture_generator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr double kSinkSampleRate = 1e6;

// Uses the normal polarity, mark at -5 V, with one generated frame for each value.
std::vector<double> SinkUartVolts(const std::vector<uint16_t>& values, double samplesPerBit = kSinkSampleRate / 9600) {
  std::vector<TUartEvent> events;
  for (uint16_t value : values) events.push_back({.Value = value});
  std::vector<double> volts;
  for (uint8_t mark : GenerateUartCapture(events, {}, samplesPerBit).Samples) volts.push_back(mark ? -5.0 : 5.0);
  return volts;
}

// Creates the sinks and sources for the tests. The hide member belongs to the fixture, so it
// outlives the pointers held in a test body and acts after they are gone.
class SerialAnalyzerSinkTest : public ::testing::Test {
 protected:
  ComPtr<TSinkSerialAnalyzer> Sink() {
    return hide(ComPtr<TSinkSerialAnalyzer>(NewObject<TSinkSerialAnalyzer>(nullptr)));
  }
  ComPtr<TBufferSource> Source(const std::vector<double>& volts, const QString& name, uint32_t type = dtFloat64) {
    auto source = hide(BufferSource(volts, type, -5, 5, kSinkSampleRate));
    source->SetAlias(name);
    return source;
  }
  THideAtEnd hide;
};

TEST_F(SerialAnalyzerSinkTest, LogsTheCharactersOfEachConnectedSource) {
  const auto sink = Sink();
  // Entry 0 holds the defaults that a source copies on connecting; sources follow from entry 1 in
  // connection order. The rate is fixed because a single 0x41 has only six crossings, too few for
  // the automatic search.
  sink->EditEntryConfig(0, [](TSerialAnalyzerSettings1& s) { s.BitRate = 9600; });
  const auto source = Source(SinkUartVolts({0x41}), "RX");
  ASSERT_EQ(sink->ConnectSource(source.get()), connect_result::Done);
  // Connecting already decodes the source's data, so the log can be read without running the event
  // loop.
  ASSERT_EQ(sink->LogLines().size(), 2) << sink->LogLines().join('\n').toStdString();
  EXPECT_TRUE(sink->LogLines()[0].endsWith(" @ 9600 8N1"));
  EXPECT_TRUE(sink->LogLines()[1].endsWith("41 A"));
  EXPECT_EQ(sink->Window()->Log()->toPlainText(), sink->LogLines().join('\n'));
  // The action empties the sink's own log, not just the text shown in the window.
  sink->Window()->ClearAction()->trigger();
  EXPECT_TRUE(sink->LogLines().isEmpty());
}

TEST_F(SerialAnalyzerSinkTest, RefusesSamplesOtherThanFloat64) {
  const auto sink = Sink();
  // The sink decodes volts given as doubles, so integer samples are turned down before a
  // connection is made.
  EXPECT_FALSE(sink->Compatible(Source({0, 1}, "ints", dtInt16).get()));
  EXPECT_TRUE(sink->Compatible(Source({0, 1}, "floats").get()));
}

TEST_F(SerialAnalyzerSinkTest, TheSettingsPageEditsTheDefaultsOrTheSelectedSource) {
  const auto sink = Sink();
  const auto source = Source(SinkUartVolts({0x41}), "RX");
  // The source connects while the defaults still have the automatic bit rate, and the later edits
  // of the defaults must not reach it.
  sink->ConnectSource(source.get());
  TSerialAnalyzerWindow& window = *sink->Window();
  // One item stands for the defaults and one for the connected source.
  ASSERT_EQ(window.FcbSource->count(), 2);
  window.FcbBitRate->setCurrentText("19200");
  window.FcbParity->setCurrentIndex(2);
  EXPECT_EQ(sink->DefaultConfig().BitRate, 19200);
  // Eight data bits, the parity bit just chosen and one stop bit: editing the parity also renews
  // the derived length.
  EXPECT_EQ(sink->DefaultConfig().Length, 10);
  // From here on the controls show and edit entry 1 instead of the defaults.
  window.FcbSource->setCurrentIndex(1);
  EXPECT_EQ(window.FcbBitRate->currentIndex(), 0) << "the source keeps the automatic bit rate";
  // Text that is not a rate of at least 1 selects the automatic search, stored as -1.
  for (const char* automatic : {"0", "fast", "-3"}) {
    window.FcbBitRate->setCurrentText(automatic);
    EXPECT_EQ(sink->EntryConfig(1).BitRate, -1) << automatic;
  }
  window.FcbMidLevel->setCurrentText("1.5");
  EXPECT_FALSE(sink->EntryConfig(1).AutoMidLevel);
  EXPECT_EQ(sink->EntryConfig(1).MidLevel, 1.5);
  // A number fixes the mid level, while text that is no number returns to automatic detection.
  window.FcbMidLevel->setCurrentText("level");
  EXPECT_TRUE(sink->EntryConfig(1).AutoMidLevel);
  EXPECT_EQ(sink->DefaultConfig().BitRate, 19200) << "the defaults stay";
}

TEST_F(SerialAnalyzerSinkTest, StoredSettingsReachSourcesConnectedAfterLoading) {
  const auto sink = Sink();
  const auto first = Source(SinkUartVolts({0x41}), "A");
  const auto second = Source(SinkUartVolts({0x42}), "B");
  // Set before connecting, so both sources start with 2400; only the second is then changed to
  // 9600 with two stop bits.
  sink->EditEntryConfig(0, [](TSerialAnalyzerSettings1& s) { s.BitRate = 2400; });
  sink->ConnectSource(first.get());
  sink->ConnectSource(second.get());
  sink->EditEntryConfig(2, [](TSerialAnalyzerSettings1& s) {
    s.BitRate = 9600;
    s.StopBits = 2;
  });
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  sink->SaveToIFFStream(iff.get(), chunk, parent, 0);

  const auto loaded = Sink();
  // Loading happens before a source is connected, so the settings of the entries have to wait for
  // the connections that follow.
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->DefaultConfig().BitRate, 2400);
  loaded->ConnectSource(first.get());
  loaded->ConnectSource(second.get());
  EXPECT_EQ(loaded->EntryConfig(1).BitRate, 2400);
  EXPECT_EQ(loaded->EntryConfig(2).BitRate, 9600);
  // Eight data bits and two stop bits without parity.
  EXPECT_EQ(loaded->EntryConfig(2).Length, 10);
  // Once the posted message is handled, later sources take the defaults.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  loaded->DisconnectAllSources();
  // The sources return in reverse order. Entry 2 is the telling one: stored settings still waiting
  // would give it 9600, the defaults give 2400. Entry 1 would be 2400 either way.
  loaded->ConnectSource(second.get());
  loaded->ConnectSource(first.get());
  EXPECT_EQ(loaded->EntryConfig(2).BitRate, 2400);
}

TEST_F(SerialAnalyzerSinkTest, SavesTheLogThroughTheDialog) {
  const auto sink = Sink();
  sink->EditEntryConfig(0, [](TSerialAnalyzerSettings1& s) { s.BitRate = 9600; });
  const auto source = Source(SinkUartVolts({0x41}), "RX");
  sink->ConnectSource(source.get());
  QTemporaryDir dir;
  const QString file = dir.filePath("log.txt");
  TScopedDialogPresenter presenter;
  // Stands in for the user: it picks the file in the dialog and returns true. The hook must be in
  // place before the action is triggered, as the dialog opens during that call.
  presenter->OnDialog = [&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) files->selectFile(file);
    return true;
  };
  sink->Window()->SaveAction()->trigger();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file ends with a newline that the joined log lines lack.
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), sink->LogLines().join('\n') + "\n");
}

TEST_F(SerialAnalyzerSinkTest, ClosingTheWindowRemovesTheSink) {
  const auto sink = Sink();
  const auto source = Source(SinkUartVolts({0x41}), "RX");
  sink->ConnectSource(source.get());
  sink->Window()->close();
  // Qt deletes such objects only when deferred deletions are delivered, which does not happen by
  // itself without a running event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(sink->Window(), nullptr);
  EXPECT_EQ(sink->GetSourceCount(), 0);
}

TEST_F(SerialAnalyzerSinkTest, IsCataloguedByTheDecodersStartUp) {
  RegisterDecoderClasses();
  // Comparing addresses shows that the catalogue holds the very class object the sink uses, not
  // another one of the same name.
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TSinkSerialAnalyzer")), &SignalClassOf<TSinkSerialAnalyzer>());
}

}  // namespace
