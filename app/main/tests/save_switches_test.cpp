// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the command line: the switch values and their options, the switches' order, every
// occurrence, skipped occurrences, the save-data formats' options, chunk files and graph images,
// and bad values that fail with a clear error.

#include "main/save_switches.h"

#include "core/iff/iff_ids.h"
#include "core/resources/text_ids.h"
#include "core/routines/tests/file_size_limit.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_view.h"
#include "main/graph_image_export.h"
#include "main/sub_params.h"
#include "main/tests/loading_fixture.h"
#include "signals/storage/key_ciphers.h"
#include "signals/tests/graph_test_objects.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"

#include <QImageReader>

#include <cerrno>
#include <cstring>

namespace {

TEST(SubParams, SplitsTheValueIntoKeys) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"File=a.csv,w=1024,NoData", {"File=a.csv", "w=1024", "NoData=1"}},
      {"File=x,\"y,z\",,,w=3", {"File=x", "y,z=1", "w=3"}},
      {"\"File=C:\\my dir\\a,b.csv\",Index=2", {"File=C:\\my dir\\a,b.csv", "Index=2"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const TSubParams sub(QString::fromLatin1(c.text));
    EXPECT_EQ(sub.ReadSectionValues(QStringLiteral("SubParams")), c.lines) << c.text;
  }
}

// Records what a save-data format was asked to save.
class TRecordingFormat : public TCustomDataFileFormat {
 public:
  struct TCall {
    QString file, options;
    TInterfaceList objects;
  };
  TRecordingFormat() : TCustomDataFileFormat(QStringLiteral("Recorded data"), QStringLiteral("rec"), 0) {}
  bool CanSaveObjectData(const TInterfaceList& objects) override { return objects.size() == 1; }
  QStringList SaveOptionKeys() const override { return {QStringLiteral("ColumnSeparator")}; }
  bool SaveObjectData(const TInterfaceList& objects, const QString& file, TMemIniFile* options) override {
    calls.push_back({file, options ? options->GetText() : QString(), objects});
    FailedDataProtectionKinds() |= unprotectedKinds;
    return answer;
  }
  std::vector<TCall> calls;
  bool answer = true;
  // The data-protection kinds the save could not encipher.
  uint32_t unprotectedKinds = 0;
};

class SaveSwitches : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    auto format = std::make_unique<TRecordingFormat>();
    recorded = format.get();
    DataFileFormats().Add(std::move(format));
  }
  void TearDown() override {
    DataFileFormats().Remove(recorded);
    LoadingTest::TearDown();
  }
  // Runs the switches of args (program path first) on the window's graph area.
  void Run(const QStringList& args, const TDesktopSaver& saver = {}) {
    params.Clear();
    params.Append(Path("work/lumetra"));
    for (const QString& arg : args) params.Append(arg);
    ProcessSaveSwitches(params, form->View(), saver);
  }
  QString Out(const char* name) const { return Path("work/out/") + QString::fromLatin1(name); }

  TParamStrings params;
  TRecordingFormat* recorded = nullptr;
};

TEST_F(SaveSwitches, ImagesFollowTheirExtensionSizeAndIndex) {
  QDir().mkpath(Path("work/out"));
  Run({"-SaveImg", Out("g.png"), "/saveimg", Out("g.svg") + ",w=1000,h=500", "-SaveImg", Out("g.emf"), "-SaveImg",
       Out("h.png") + ",Index=2", "-SaveImg", Out("n.jpg") + ",w=wide,h=", "-SaveImg", ",w=10"});
  EXPECT_EQ(QImageReader(Out("g.png")).size(), QSize(800, 600));
  const QByteArray svg = ReadFile(Out("g.svg"));
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 1000 500\""));
  EXPECT_TRUE(svg.contains("width=\"1001\" height=\"501\""));
  EXPECT_EQ(QImageReader(Out("n.jpg")).size(), QSize(800, 600)) << "non-numeric sizes take their defaults";
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), (QStringList{"g.png", "g.svg", "n.jpg"}));
  EXPECT_EQ(params.Items(), QStringList{Path("work/lumetra")});
}

TEST_F(SaveSwitches, ImagesTakeTheirSchemeAndAQuotedFileNameMayHoldCommas) {
  QDir().mkpath(Path("work/out"));
  {
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("GraphSchemes"), QStringLiteral("Broken"), QStringLiteral("no scheme"));
    ini->UpdateFile();
  }
  Run({"-SaveImg", Out("arctic.png") + ",Scheme=Display: Arctic,w=50,h=40", "-SaveImg",
       u'"' + Out("a,b.png") + QStringLiteral("\",w=30,h=20")});
  const QImage arctic(Out("arctic.png"));
  ASSERT_EQ(arctic.size(), QSize(50, 40));
  EXPECT_EQ(arctic.pixelColor(49, 39), QColor(Qt::white)) << "the Arctic scheme's page";
  EXPECT_EQ(QImageReader(Out("a,b.png")).size(), QSize(30, 20));
  // A stored scheme that cannot be decoded fails the occurrence.
  EXPECT_THROW(Run({"-SaveImg", Out("broken.png") + ",Scheme=Broken"}), EReadError);
  EXPECT_FALSE(QFileInfo::exists(Out("broken.png")));
}

TEST_F(SaveSwitches, AGeneratorSavesItsSettingsAsAChunkFileWhateverTheExtension) {
  THideAtEnd hide;
  const ComPtr<graph_test::TSource> generator = hide(graph_test::Source());
  auto* item = new TDeviceListItemPath(
      [&](const QString&) { return ComPtr<IInterface>(QueryAs<IInterface>(generator.get())); }, QStringLiteral("gen"));
  item->Kinds = DeviceKindBit(dkGenerator);
  GetDeviceList().Items().Add(item);
  item->Open();
  ASSERT_TRUE(item->IsOpen());
  QDir().mkpath(Path("work/out"));
  Run({"-SaveGen", Out("gen"), "-SaveGen", Out("second.kxs") + ",Index=2", "-SaveGen", Out("gen.rec") + ",NoData"});
  for (const char* name : {"gen.kxs", "gen.rec"}) {
    const QByteArray file = ReadFile(Out(name));
    ASSERT_GE(file.size(), 12) << name;
    EXPECT_EQ(file.left(4), QByteArray("RIFF")) << name;
  }
  EXPECT_TRUE(recorded->calls.empty()) << "no save-data format for generators";
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), (QStringList{"gen.kxs", "gen.rec"}));
}

TEST_F(SaveSwitches, ABadSizeFailsItsOccurrenceWithAClearError) {
  for (const char* value : {",w=0", ",h=-3"}) {
    EXPECT_THROW(Run({"-SaveImg", Out("a.png") + QString::fromLatin1(value), "-SaveImg", Out("b.png")}),
                 EInvalidGraphic);
    EXPECT_FALSE(params.InUpdate());
    EXPECT_FALSE(QFileInfo::exists(Out("a.png")));
    EXPECT_FALSE(QFileInfo::exists(Out("b.png"))) << "the error ends the run of the switches";
  }
  // The window's run shows the error.
  GetAppParamStrings().Append("-SaveImg");
  GetAppParamStrings().Append(Out("c.png") + ",w=0,h=5");
  ProcessSaveSwitches(*form);
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(presenter->Messages.front(),
            QStringLiteral("Invalid image size 0 x 5: width and height must be at least 1"));
}

TEST_F(SaveSwitches, TheDesktopComesFirstWithTheSettingsExtensionAndItsOptions) {
  struct TSaved {
    QString file;
    uint32_t options;
    bool imageExisted;
  };
  std::vector<TSaved> saved;
  QDir().mkpath(Path("work/out"));
  Run({"-SaveImg", Out("x.png"), "-SaveAll", Out("run"), "-SaveAll", Out("run2.kxs") + ",NoData", "-SaveAll", ""},
      [&](const QString& file, uint32_t options) {
        saved.push_back({file, options, QFileInfo::exists(Out("x.png"))});
      });
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].file, Out("run.kxs"));
  EXPECT_EQ(saved[0].options, 0u);
  EXPECT_EQ(saved[1].file, Out("run2.kxs"));
  EXPECT_EQ(saved[1].options, 0x1000u);
  EXPECT_FALSE(saved[0].imageExisted || saved[1].imageExisted);
  EXPECT_TRUE(QFileInfo::exists(Out("x.png")));
}

TEST_F(SaveSwitches, AKeyTheSaveDoesNotTakeSavesNothingAndIsNamed) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_TRUE(scope);
  QDir().mkpath(Path("work/out"));
  params.Clear();
  params.Append(Path("work/lumetra"));
  for (const QString& item :
       {QStringLiteral("-SaveScp"), Out("a.kxs") + ",Idnex=2", QStringLiteral("-SaveScp"),
        Out("b.rec") + ",columnseparator=Comma,Separator=Tab", QStringLiteral("-SaveAll"), Out("run") + ",w=5",
        QStringLiteral("-SaveImg"), Out("g.png") + ",NoData", QStringLiteral("-SaveGen"), Out("gen") + ",Scheme=x"})
    params.Append(item);
  QStringList skipped;
  bool desktopSaved = false;
  ProcessSaveSwitches(
      params, form->View(), [&](const QString&, uint32_t) { desktopSaved = true; },
      [&](const QString& text) { skipped << text; });
  EXPECT_FALSE(desktopSaved);
  EXPECT_TRUE(recorded->calls.empty());
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), QStringList());
  const QStringList expected = {
      "-SaveAll \"" + Out("run") + "\": nothing was saved: \"w\" is no option of this save, which takes NoData.",
      "-SaveScp \"" + Out("a.kxs") +
          "\": nothing was saved: \"Idnex\" is no option of this save, which takes NoData, "
          "Index.",
      "-SaveScp \"" + Out("b.rec") +
          "\": nothing was saved: \"Separator\" is no option of this save, which takes "
          "NoData, Index, ColumnSeparator.",
      "-SaveGen \"" + Out("gen") +
          "\": nothing was saved: \"Scheme\" is no option of this save, which takes NoData, "
          "Index.",
      "-SaveImg \"" + Out("g.png") +
          "\": nothing was saved: \"NoData\" is no option of this save, which takes "
          "Index, w, h, Scheme.",
  };
  EXPECT_EQ(skipped, expected) << skipped.join(u'\n').toStdString();
}

TEST_F(SaveSwitches, AnInstrumentSavesItsSettingsOrItsDataInTheFormatOfTheExtension) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_TRUE(scope);
  QDir().mkpath(Path("work/out"));
  Run({"-SaveScp", Out("scope"), "-SaveScp", Out("second.kxs") + ",Index=2", "-SaveScp", Out("zero.kxs") + ",Index=0",
       "-SaveScp", Out("scope.rec") + ",ColumnSeparator=Comma,Index=1", "-SaveScp", Out("scope.unknownformat")});
  const QByteArray settings = ReadFile(Out("scope.kxs"));
  ASSERT_GE(settings.size(), 12);
  EXPECT_EQ(settings.left(4), QByteArray("RIFF"));
  EXPECT_EQ(settings.mid(8, 4), QByteArray("INST"));
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), QStringList{"scope.kxs"});
  ASSERT_EQ(recorded->calls.size(), 1u);
  EXPECT_EQ(recorded->calls[0].file, Out("scope.rec"));
  ASSERT_EQ(recorded->calls[0].objects.size(), 1);
  EXPECT_EQ(recorded->calls[0].objects.front().get(), QueryAs<IInterface>(scope.get()).get());
  TMemIniFile options{QString()};
  options.SetText(recorded->calls[0].options);
  EXPECT_EQ(options.ReadSections(), QStringList{"Recorded data"});
  EXPECT_EQ(options.ReadString("Recorded data", "ColumnSeparator", {}), QStringLiteral("Comma"));
  EXPECT_EQ(options.ReadString("Recorded data", "File", {}), Out("scope.rec"));
}

TEST_F(SaveSwitches, DataThatCouldNotBeProtectedIsReportedOnceTheSwitchesAreDone) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_TRUE(scope);
  QDir().mkpath(Path("work/out"));
  const auto run = [&](uint32_t unprotected) {
    presenter->Messages.clear();
    // A failure of an earlier load is not this warning's business.
    FailedDataProtectionKinds() = 0x4;
    recorded->unprotectedKinds = unprotected;
    GetAppParamStrings().Append(QStringLiteral("-SaveScp"));
    GetAppParamStrings().Append(Out("a.rec"));
    GetAppParamStrings().Append(QStringLiteral("-SaveScp"));
    GetAppParamStrings().Append(Out("b.rec"));
    ProcessSaveSwitches(*form);
  };
  run(0x2);
  EXPECT_EQ(recorded->calls.size(), 2u);
  const QString warning = TextOfIDs(
      QList<uint32_t>{KXID_THE_FILE_HOLDS_PROTECTED_DATA} + KeyCipherInfo().GetInfoKXIDs(0x2), QStringLiteral("\r\n"));
  EXPECT_EQ(presenter->Messages, QStringList{warning});
  run(0);
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(SaveSwitches, EveryObjectOccurrenceIsSavedInCommandLineOrder) {
  THideAtEnd hide;
  const ComPtr<graph_test::TSource> first = hide(graph_test::Source()), second = hide(graph_test::Source());
  ActiveSignals().Add(first.get());
  ActiveSignals().Add(second.get());
  Run({"-SaveObj", Out("b.rec") + ",Index=2", "-SaveObj", Out("a.rec"), "-SaveObj", Out("c.rec") + ",Index=3"});
  ASSERT_EQ(recorded->calls.size(), 2u);
  EXPECT_EQ(recorded->calls[0].file, Out("b.rec"));
  EXPECT_EQ(recorded->calls[0].objects.front().get(), QueryAs<IInterface>(second.get()).get());
  EXPECT_EQ(recorded->calls[1].file, Out("a.rec"));
  EXPECT_EQ(recorded->calls[1].objects.front().get(), QueryAs<IInterface>(first.get()).get());
  ActiveSignals().Clear();
}

// A window's run skips them silently; a console run reports each (ProcessSaveSwitches(form)
// passes ShowStartupError there), so that its script learns of it.
TEST_F(SaveSwitches, EveryOccurrenceThatWritesNothingGoesToTheSkipReporter) {
  THideAtEnd hide;
  const ComPtr<graph_test::TSource> object = hide(graph_test::Source());
  ActiveSignals().Add(object.get());
  QDir().mkpath(Path("work/out"));
  struct Case {
    QStringList args;
    const char* reason;  // empty: saved
  };
  const Case cases[] = {
      {{"-SaveObj", Out("a.rec")}, ""},
      {{"-SaveObj", Out("b.rec") + ",Index=2"}, "no live object number 2"},
      {{"-SaveObj", Out("o.kxo")}, "no save-data format writes \".kxo\" files"},
      {{"-SaveScp", Out("s.kxs")}, "no open instrument number 1"},
      {{"-SaveGen", Out("g.kxs")}, "no open generator number 1"},
      {{"-SaveImg", Out("g.tiff")}, "no picture format has the extension \".tiff\""},
      {{"-SaveImg", Out("g.png") + ",Index=9"}, "no graph number 9"},
      {{"-SaveObj", ",NoData"}, "no file is named"},
  };
  for (const Case& c : cases) {
    QStringList reported;
    params.Clear();
    params.Append(Path("work/lumetra"));
    for (const QString& arg : c.args) params.Append(arg);
    ProcessSaveSwitches(params, form->View(), {}, [&](const QString& text) { reported << text; });
    const std::string shown = c.args.join(u' ').toStdString() + ": " + reported.join(u'|').toStdString();
    if (*c.reason == 0) {
      EXPECT_TRUE(reported.isEmpty()) << shown;
      continue;
    }
    ASSERT_EQ(reported.size(), 1) << shown;
    EXPECT_TRUE(reported.front().startsWith(c.args.front() + QStringLiteral(" \""))) << shown;
    EXPECT_TRUE(reported.front().contains(QString::fromLatin1(c.reason))) << shown;
    const QString file = c.args.back().section(u',', 0, 0);
    if (!file.isEmpty()) {
      EXPECT_TRUE(reported.front().contains(file)) << shown;
    }
  }
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), QStringList{});  // the recording format writes nothing
  EXPECT_EQ(recorded->calls.size(), 1u);
  ActiveSignals().Clear();
}

// A format that answers false and a medium that refuses writes fail the save; the window's run
// (a console run's too) shows a message naming the file and the reason, and the old file stays.
TEST_F(SaveSwitches, AFailedSaveIsReportedNamingTheFileAndTheReason) {
  RegisterDataFileFormats();
  THideAtEnd hide;
  const ComPtr<graph_test::TSource> object = hide(graph_test::Source());
  ActiveSignals().Add(object.get());
  QDir().mkpath(Path("work/out"));
  const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
  recorded->answer = false;
  for (const QString& file : {Out("a.rec"), Out("a.json"), Out("g.svg")}) {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  const std::pair<const char*, QStringList> cases[] = {
      {"-SaveObj", {Out("a.rec")}}, {"-SaveObj", {Out("a.json"), reason}}, {"-SaveImg", {Out("g.svg"), reason}}};
  for (const auto& [name, expected] : cases) {
    presenter->Messages.clear();
    GetAppParamStrings().Append(QString::fromLatin1(name));
    GetAppParamStrings().Append(expected.front());
    {
      FileSizeLimit full(8);
      ProcessSaveSwitches(*form);
    }
    ASSERT_EQ(presenter->Messages.size(), 1) << expected.front().toStdString();
    for (const QString& part : expected)
      EXPECT_TRUE(presenter->Messages.front().contains(part)) << presenter->Messages.front().toStdString();
    EXPECT_EQ(ReadFile(expected.front()), QByteArray("old contents"));
  }
  EXPECT_EQ(QDir(Path("work/out")).entryList(QDir::Files), (QStringList{"a.json", "a.rec", "g.svg"}));
  ActiveSignals().Clear();
}

}  // namespace
