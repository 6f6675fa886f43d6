/*
 * Loads single files into an open workspace: legacy measurements and settings, instrument
 * containers and whole desktops, with or without a device switch such as "s0" or "sa". A typical
 * test opens demo instruments, writes a file, calls Load and then compares its result, the
 * presenter's messages and the state of the open instruments. Sample frequencies serve as markers
 * that show which instrument took the settings. Where only the receiver of a legacy file matters,
 * a recording importer takes the place of the real one. The last test needs no workspace and asks
 * which chunks of a stream in memory can be chosen alone.
 */
#include "main/tests/loading_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/device_settings_loading.h"
#include "sinks/import/pravix_settings.h"

#include <QFile>

namespace {

class FileLoadingTest : public LoadingTest {
 protected:
  void TearDown() override {
    // The importer set by RecordLegacyImports captures this fixture and is kept outside it, so it
    // is taken out before the fixture is torn down.
    SetPravixSettingsImporter(nullptr);
    LoadingTest::TearDown();
  }
  QString WriteText(const QString& name, const QByteArray& text) {
    const QString path = Path("work/" + name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // The legacy importer records the channel count of each instrument it is given.
  void RecordLegacyImports() {
    SetPravixSettingsImporter([this](IInterface* instrument, const QString& fileName, TDXGraph*) {
      // Each import leaves one entry of file name and channel count, such as "old.SET:4", which
      // tells instruments of different channel counts apart.
      imported << QStringLiteral("%1:%2")
                      .arg(QFileInfo(fileName).fileName())
                      .arg(QueryAs<IInstrument>(instrument)->GetChannelCount());
      return 0u;
    });
  }
  QStringList imported;
};

TEST_F(FileLoadingTest, AFileOfNoKnownKindIsReportedAndCountsAsNotLoaded) {
  // No alone.GEG is written, and a .DAT file is a legacy file only beside its .GEG file.
  const QString data = WriteText("alone.DAT", "1 2 3\n");
  EXPECT_FALSE(Load(data));
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(presenter->Messages[0], UIString(KXID_CANNOT_BE_LOADED) + u' ' + data + u'.');
  EXPECT_TRUE(GetOpenInstruments().empty());
}

TEST_F(FileLoadingTest, LegacySettingsGoToAnInstrumentOfTheirChannelCount) {
  RecordLegacyImports();
  struct Case {
    const char* name;
    QByteArray header;
    int channels;
  };
  // The measured channels decide, not the sections present: "four" and "none" both have a [Ch3]
  // section, but only the mode CH1+CH3 asks for four channels. With no mode at all, [Ch1] leads to
  // two.
  const Case cases[] = {
      {"four", "[Ch3]\nGain=1\n[Mode]\nMeasureMode=CH1+CH3\n", 4},
      {"none", "[Ch3]\nGain=1\n[Mode]\nMeasureMode=None\n", 2},
      {"two", "[Ch1]\nGain=1\n", 2},
  };
  for (const Case& c : cases) {
    // Each case starts with no open instrument, so that the four-channel one of the first case
    // cannot receive the files of the next.
    GetDeviceList().Items().Clear();
    QCoreApplication::processEvents();
    imported.clear();
    WriteText(QString::fromLatin1(c.name) + ".GEG", c.header);
    const QString data = WriteText(QString::fromLatin1(c.name) + ".DAT", "1 2 3\n");
    EXPECT_TRUE(Load(data)) << c.name;
    EXPECT_EQ(imported, QStringList{QStringLiteral("%1.DAT:%2").arg(QString::fromLatin1(c.name)).arg(c.channels)})
        << c.name;
  }
  // The flag must be down again after the loads, since devices that arrive while it is up are
  // treated as part of a desktop.
  EXPECT_FALSE(LoadState(*form).FLoadingDeskTop);
}

// A legacy measurement the import would refuse, or whose samples do not read, is refused before
// the workspace is cleared: the desktop stays, and the message says which file, line and what.
TEST_F(FileLoadingTest, ALegacyFileThatCannotBeImportedKeepsTheDesktop) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  const ComPtr<ISource> channel = QueryAs<ISource>(scope->GetChannel(0).get());
  // The trace in the graph is the channel's one sink. The count of 1 checked after each refusal
  // shows that the graph was not cleared.
  ASSERT_TRUE(form->View()->GetGraph(0)->AddSource(channel.get()));
  const QByteArray goodHeader =
      "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n[Ch1]\nShowChannel=1\n"
      "[Horizontal]\nRecordLength=2\nPostSamples=2\n";
  const QByteArray goodSamples = "[SCOPE]\n0,0,1.5\n0,0,2.5\n";
  struct Case {
    const char* name;
    QByteArray header, samples;
    const char* reason;  // empty: the file loads
  };
  const Case cases[] = {
      {"nodevice", "[Mode]\nMeasureMode=Ch1\n[Ch1]\nShowChannel=1\n", goodSamples, "has no \"Active device\""},
      {"plotter", "[Common]\nActive device=Plotter\n[Mode]\nMeasureMode=Ch1\n", goodSamples, "\"Plotter\""},
      {"nochannel", "[Common]\nActive device=Oscilloscope\n", goodSamples, "no measured channel"},
      {"badnumber", goodHeader, "[SCOPE]\n0,0,1.5\n0,0,abc\n", "line 3: 'abc' is not a valid"},
      {"nomark", goodHeader, "0,0,1.5\n", "Invalid data"},
      {"good", goodHeader, goodSamples, ""},
      // Read to its end without a record length: a first row left empty once never ended.
      {"emptyfirstrow", "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1 Ch2\n",
       "[SCOPE]\r\n\r\n0,0,1.5\r\n", ""},
  };
  for (const Case& c : cases) {
    presenter->Messages.clear();
    const QString name = QString::fromLatin1(c.name);
    WriteText(name + ".GEG", c.header);
    const QString data = WriteText(name + ".DAT", c.samples);
    const bool refused = *c.reason != 0;
    EXPECT_EQ(Load(data), !refused) << c.name << ": " << presenter->Messages.join(u'|').toStdString();
    if (!refused) continue;
    ASSERT_EQ(presenter->Messages.size(), 1) << c.name;
    EXPECT_TRUE(presenter->Messages[0].contains(QDir::toNativeSeparators(data)))
        << presenter->Messages[0].toStdString();
    EXPECT_TRUE(presenter->Messages[0].contains(QString::fromLatin1(c.reason))) << presenter->Messages[0].toStdString();
    EXPECT_EQ(channel->GetSinkCount(), 1) << c.name << ": the graph keeps its trace";
  }
}

TEST_F(FileLoadingTest, LegacySettingsFollowTheDeviceSwitches) {
  RecordLegacyImports();
  // The two scopes get the indexes 0 and 1 in this order, and their different channel counts show
  // in the record which of them was given the file.
  CreateDemoScope(2);
  CreateDemoScope(4);
  const QString settings = WriteText("old.SET", "[Ch1]\nGain=1\n");
  EXPECT_TRUE(Load(settings, QStringLiteral("sa")));
  EXPECT_EQ(imported, (QStringList{"old.SET:2", "old.SET:4"}));
  imported.clear();
  // Only "s1" names an open instrument. "s2" is one past the last and "sx" has no number; both
  // still return true but import nothing, so a single entry is recorded.
  EXPECT_TRUE(Load(settings, QStringLiteral("s1")));
  EXPECT_TRUE(Load(settings, QStringLiteral("s2")));
  EXPECT_TRUE(Load(settings, QStringLiteral("sx")));
  EXPECT_EQ(imported, QStringList{"old.SET:4"});
  // A generator switch, unlike an unmatched instrument index, is a failure with a message.
  EXPECT_FALSE(Load(settings, QStringLiteral("g0")));
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(presenter->Messages[0],
            UIString(KXID_GENERATOR) + ": " + UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + settings);
}

TEST_F(FileLoadingTest, AnInstrumentContainerTakesTheSwitchesOfInstruments) {
  const ComPtr<IInstrument> stored = CreateDemoScope(2);
  stored->GetNextInstrumentSettings()->SetSampleFrequency(1e6);
  const QString file = WriteInstrumentFile("scope.kxs", stored.get());
  CreateDemoScope(2);
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  ASSERT_EQ(open.size(), 2u);
  // The file holds 1 MHz, so an instrument set to 1 kHz shows by its frequency whether the file
  // reached it.
  open[1]->GetNextInstrumentSettings()->SetSampleFrequency(1e3);

  EXPECT_FALSE(Load(file, QStringLiteral("g1")));
  // value(0) gives an empty string when there is no message, so the comparison fails instead of
  // the access going out of range.
  EXPECT_EQ(presenter->Messages.value(0),
            UIString(KXID_GENERATOR) + ": " + UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + file);
  // Two instruments are open, so index 2 would be the next one and 3 lies beyond it. The load
  // still returns true, but no instrument is made or changed.
  EXPECT_TRUE(Load(file, QStringLiteral("s3")));
  EXPECT_EQ(GetOpenInstruments().size(), 2u) << "an index past the instruments loads nothing";
  EXPECT_EQ(SampleFrequency(open[1].get()), 1e3);
  EXPECT_TRUE(Load(file, QStringLiteral("s1")));
  EXPECT_EQ(SampleFrequency(open[1].get()), 1e6);
  EXPECT_TRUE(Load(file, QStringLiteral("s2")));
  ASSERT_EQ(GetOpenInstruments().size(), 3u) << "the index of the next instrument makes a demo instrument";
  EXPECT_EQ(SampleFrequency(GetOpenInstruments()[2].get()), 1e6);
  // All are set back to 1 kHz first, because the loads before have already left 1 MHz in two of
  // them and "sa" could not be seen to work.
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    instrument->GetNextInstrumentSettings()->SetSampleFrequency(1e3);
  EXPECT_TRUE(Load(file, QStringLiteral("sa")));
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) EXPECT_EQ(SampleFrequency(instrument.get()), 1e6);
}

TEST_F(FileLoadingTest, ADesktopLoadedWithADeviceSwitchLoadsOnlyItsFirstInstrument) {
  const ComPtr<IInstrument> first = CreateDemoScope(2), second = CreateDemoScope(2);
  first->GetNextInstrumentSettings()->SetSampleFrequency(2e6);
  second->GetNextInstrumentSettings()->SetSampleFrequency(5e5);
  const QString desktop = WriteDesktop("two.kxs", [&](TIFFStream* file, PChunkItem desk) {
    SaveInstrument(first.get(), file, desk);
    SaveInstrument(second.get(), file, desk);
  });
  // The saved instruments are closed so that "s0" means the one opened next. It must end with the
  // 2 MHz of the first stored instrument, and the second stored one must not be opened.
  GetDeviceList().Items().Clear();
  QCoreApplication::processEvents();
  const ComPtr<IInstrument> open = CreateDemoScope(2);
  open->GetNextInstrumentSettings()->SetSampleFrequency(1e3);
  EXPECT_TRUE(Load(desktop, QStringLiteral("s0")));
  EXPECT_EQ(GetOpenInstruments().size(), 1u);
  EXPECT_EQ(SampleFrequency(open.get()), 2e6);
  // "g1" finds no generator container: the desktop as a whole cannot take a generator switch.
  EXPECT_FALSE(Load(desktop, QStringLiteral("g1")));
  EXPECT_EQ(presenter->Messages.value(0),
            UIString(KXID_GENERATOR) + ": " + UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + desktop);
}

TEST_F(FileLoadingTest, StartAfterLoadDecidesWhetherTheInstrumentMeasuresAgain) {
  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  const QString stopped = WriteInstrumentFile("stopped.kxs", instrument.get());
  instrument->RequestMeasurements(-1);
  const QString running = WriteInstrumentFile("running.kxs", instrument.get());
  struct Case {
    const char* setting;
    bool measuringBefore;
    const QString* file;
    bool measuringAfter;
  };
  // The file and the instrument disagree wherever it matters. "never" and "always" go against both
  // states, "keepstate" follows the instrument and "loadstate" the file: a measuring instrument
  // given the stopped file keeps measuring under the first and stops under the second.
  const Case cases[] = {
      {"never", true, &running, false},    {"always", false, &stopped, true},    {"keepstate", false, &running, false},
      {"keepstate", true, &stopped, true}, {"loadstate", true, &stopped, false}, {"loadstate", false, &running, true},
  };
  for (const Case& c : cases) {
    SetStartAfterLoad(c.setting);
    // The case before may have left the instrument measuring, so it is brought to rest before the
    // state this case needs is set up.
    instrument->SetSetting4(0);
    if (c.measuringBefore) instrument->RequestMeasurements(-1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Load(*c.file, QStringLiteral("s0")));
    QCoreApplication::processEvents();
    EXPECT_EQ(InstrumentIsMeasuring(instrument.get()), c.measuringAfter) << c.setting << " " << c.measuringBefore;
  }
}

TEST(LoadDialogChunks, AnObjectInsideAnotherObjectCannotBeChosenAlone) {
  // Declared before the stream that works on it, so that it is destroyed after it.
  TMemoryStream memory;
  const ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem top = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::SRC);
  PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::DESK);
  PChunkItem inDesk = file->AddStdChunkIn(desk, iffid::RIFF, iffid::SRC);
  PChunkItem instrument = file->AddStdChunkIn(desk, iffid::RIFF, iffid::INST);
  PChunkItem channel = file->AddStdChunkIn(instrument, iffid::RIFF, iffid::SRC);
  PChunkItem group = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::OBGP);
  PChunkItem inGroup = file->AddStdChunkIn(group, iffid::RIFF, iffid::MSMO);
  PChunkItem nested = file->AddStdChunkIn(inGroup, iffid::RIFF, iffid::SINK);
  PChunkItem list = file->AddStdChunkIn(file->Root(), iffid::LIST, TFourChars("OBJS"));
  PChunkItem inList = file->AddStdChunkIn(list, iffid::RIFF, iffid::MIMO);
  // The direct parent decides: chunks at the top level, in a desktop, in a group or in a list can
  // be chosen. A source inside an instrument and a sink inside another object belong to that
  // object and cannot.
  for (PChunkItem chunk : {top, desk, inDesk, instrument, inGroup, inList}) EXPECT_TRUE(IsChunkSelectable(*chunk));
  for (PChunkItem chunk : {channel, nested}) EXPECT_FALSE(IsChunkSelectable(*chunk));
}

}  // namespace
