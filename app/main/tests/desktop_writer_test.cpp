/*
 * Saves the workspace into desktop files and opens them again as plain chunks, so the file layout
 * is checked without the desktop loader. A small live source stands for the user's data: its
 * samples are kept or dropped by the save options, and it can be told to throw in the middle of a
 * save. LiveSource puts it among the active signals, SaveDesktopToFile writes the form, and the
 * tests walk down from the desktop container. Other tests look at what a save leaves in the form
 * and on disk, after success and after failure.
 */
#include "main/tests/loading_fixture.h"
#include "main/tests/fake_generator.h"

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/iff/iff_load_save.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_view.h"
#include "main/loading_scope.h"
#include "services/recent_files.h"
#include "main/desktop_file_info.h"
#include "main/desktop_writer.h"
#include "main/object_panel.h"
#include "scheme/object_scheme.h"
#include "services/hide_panel.h"
#include "signals/custom_source.h"
#include "signals/signal_registry.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// A source with a buffer of its own that can fail on demand. The buffer follows SetDataSize, so
// the reported size and the memory behind GetDataPointer agree.
class TWriterSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B7D1C-2A35-4F48-9B61-0C7D8E9FA101}");
  static constexpr const char* kClassName = "TWriterSource";
  explicit TWriterSource(IInterface* controller) : TCustomSource(controller) {
    // Must match the element type of the samples buffer, which GetDataPointer hands out untyped.
    SetDataTypeSI(dtInt16);
    SetResolution(16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TWriterSource>(); }
  // A negative size is clamped to an empty buffer; converted to size_t unchanged it would ask for
  // a huge one.
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    samples.assign(size_t(std::max<int64_t>(value, 0)), 7);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<int16_t> samples;
  bool failSave = false;

 protected:
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    // Thrown before the base class writes the source's contents, while the desktop save is already
    // under way.
    if (failSave) throw std::runtime_error("disk went away");
    return TCustomSource::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  }
};

// The direct children of a container as "ID" or "RIFF type".
QStringList ChildIDs(PChunkItem container) {
  // pDeeper is the first child and pLower the next sibling. Containers all share the ID RIFF, so
  // their type is added to tell them apart, as in "RIFF GRPH".
  QStringList ids;
  for (PChunkItem c = container->pDeeper; c; c = c->pLower)
    ids << (c->sID == iffid::RIFF ? QStringLiteral("RIFF ") + QString::fromLatin1(c->sTypeID.ToBytes())
                                  : QString::fromLatin1(c->sID.ToBytes()));
  return ids;
}

class DesktopWriterTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TWriterSource>(), "Writer source", signal_kind::Source, 0);
  }
  ComPtr<TWriterSource> LiveSource(int64_t samples) {
    const ComPtr<TWriterSource> source(NewObject<TWriterSource>(nullptr));
    source->SetDataSize(samples);
    ActiveSignals().Add(source.get());
    return source;
  }
  static ComPtr<TIFFStream> Read(const QString& path) { return OpenIFFFile(path); }
  // The desktop is taken to be the first chunk below the root; the chunk belongs to the stream,
  // which must outlive it.
  static PChunkItem Desk(TIFFStream& file) { return file.Root()->pDeeper; }
};

TEST_F(DesktopWriterTest, AnEmptyDesktopHoldsThePanelTheLayoutTheGraphAndTheScheme) {
  ASSERT_EQ(form->View()->GraphCount(), 1);
  // An unusual width that is easy to recognise: it has to turn up in the TREW chunk and, after the
  // save, as the form's default tree width.
  form->HidePanel()->SetMaximizedSize(321);
  const QString path = Path("work/empty.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("bench A"), 0, false);

  const ComPtr<TIFFStream> file = Read(path);
  ASSERT_TRUE(file);
  PChunkItem desk = Desk(*file);
  ASSERT_TRUE(IsContainer(desk, iffid::DESK));
  // The complete list is compared, so a chunk that is added, lost or moved fails the test.
  EXPECT_EQ(ChildIDs(desk), QStringList({"TREE", "TREW", "SCHW", "OVMO", "RIFF VWLO", "RIFF GRPH", "RIFF SISC", "DESC",
                                         "SAVO", "VUZO", "DIRQ", "TINI"}));
  TIFFHelper helper(file.get(), desk);
  // The second argument is the value for a missing chunk. 9 is neither 0 nor 1, so an absent chunk
  // cannot pass for a stored state.
  EXPECT_EQ(helper.ReadDWORD(iffid::TREE, 9), form->HidePanel()->Minimized() ? 0u : 1u);
  EXPECT_EQ(helper.ReadDWORD(iffid::TREW, 0), 321u);
  EXPECT_EQ(helper.ReadDWORD(iffid::SCHW, 0), uint32_t(form->SignalSchemeDefaultWidth()));
  EXPECT_EQ(helper.ReadDWORD(iffid::OVMO, 9), 0u);
  EXPECT_EQ(helper.ReadWS(iffid::DESC, {}), "bench A");
  EXPECT_EQ(form->SignalTreeDefaultWidth(), 321);
}

TEST_F(DesktopWriterTest, TheStreamAloneEndsAfterTheConnectionsAndWritesIntoAGivenContainer) {
  // Declared before the stream that writes into it, so it is destroyed after it.
  TMemoryStream memory;
  const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&memory, false, true));
  // Passed by reference: the first call creates the desktop container, lets parent point to it and
  // clears the first flag.
  PChunkItem parent = stream->Root();
  bool first = true;
  EXPECT_EQ(SaveDesktopToIFFStream(*form, stream.get(), parent, first, 0), 0);
  EXPECT_FALSE(first);
  ASSERT_TRUE(IsContainer(parent, iffid::DESK));
  // The chunks from DESC onwards in the previous test are therefore added by SaveDesktopToFile and
  // not by this function.
  EXPECT_EQ(ChildIDs(parent).last(), "RIFF SISC");

  // With the flag already cleared, the second call writes straight into the container it is given
  // and leaves the pointer alone.
  PChunkItem own = stream->AddStdChunkIn(stream->Root(), iffid::RIFF, TFourChars("TEST"));
  PChunkItem given = own;
  EXPECT_EQ(SaveDesktopToIFFStream(*form, stream.get(), given, first, 0), 0);
  EXPECT_EQ(given, own);
  EXPECT_EQ(ChildIDs(own).first(), "TREE");
}

TEST_F(DesktopWriterTest, LiveObjectsKeepTheirDataUnlessSavedWithoutData) {
  const ComPtr<TWriterSource> source = LiveSource(100);
  for (const uint32_t options : {0u, kWithoutData}) {
    const QString path = Path(QStringLiteral("work/data%1.kxs").arg(options));
    SaveDesktopToFile(*form, path, {}, options, false);
    const ComPtr<TIFFStream> file = Read(path);
    PChunkItem src = file->FindStdChunkIn(Desk(*file), {iffid::RIFF, iffid::SRC});
    ASSERT_TRUE(src);
    // Both rounds are covered by one comparison: the samples must be there with options 0 and must
    // be absent with kWithoutData.
    EXPECT_EQ(file->FindChunkIn(src, {TFourChars("DATA")}) != nullptr, options == 0) << options;
    EXPECT_EQ(TIFFHelper(file.get(), Desk(*file)).ReadDWORD(iffid::SAVO, 1), options);
  }
}

// A generator's waveform is one of its settings: saving without data keeps it.
TEST_F(DesktopWriterTest, GeneratorsKeepTheirWaveformWhenTheRestIsSavedWithoutData) {
  const ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(
      ComPtr<IInterface>(static_cast<IFunctionGenerator*>(generator.get())), DeviceLocationDemo()));
  const ComPtr<TWriterSource> source = LiveSource(100);
  for (const uint32_t options : {0u, kWithoutData}) {
    // Cleared in each round, so the check below sees exactly one save of the generator, made with
    // options 0 whatever the desktop was saved with.
    generator->savedOptions.clear();
    const QString path = Path(QStringLiteral("work/generator%1.kxs").arg(options));
    SaveDesktopToFile(*form, path, {}, options, false);
    EXPECT_EQ(generator->savedOptions, std::vector<uint32_t>{0}) << options;
    const ComPtr<TIFFStream> file = Read(path);
    PChunkItem awg = file->FindStdChunkIn(Desk(*file), {iffid::RIFF, iffid::AWG});
    ASSERT_TRUE(awg) << options;
    std::vector<float> waveform(generator->waveform.size());
    EXPECT_TRUE(TIFFHelper(file.get(), awg)
                    .Read(TFakeGenerator::kWaveform, waveform.data(), uint32_t(waveform.size() * sizeof(float))))
        << options;
    EXPECT_EQ(waveform, generator->waveform) << options;
    // The ordinary source in the same file does lose its samples, which shows that the option was
    // in force while the waveform was kept.
    PChunkItem src = file->FindStdChunkIn(Desk(*file), {iffid::RIFF, iffid::SRC});
    ASSERT_TRUE(src);
    EXPECT_EQ(file->FindChunkIn(src, {TFourChars("DATA")}) != nullptr, options == 0) << options;
  }
}

TEST_F(DesktopWriterTest, TheSavedFileBecomesTheDesktopWithItsReferenceKept) {
  // The reference is no argument of the save, so it has to survive from the old file info and
  // reach the file.
  DesktopFileInfo(*form).wsReference = QStringLiteral("ref 12");
  const QString path = Path("work/named.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("notes"), kWithoutData, false);
  const TKXFileInfo& info = DesktopFileInfo(*form);
  EXPECT_EQ(info.wsFileName, path);
  EXPECT_EQ(info.wsDescription, "notes");
  EXPECT_EQ(info.wsReference, "ref 12");
  EXPECT_EQ(info.dwSaveOptions, kWithoutData);
  EXPECT_FALSE(info.bIsHiddenFile);
  EXPECT_EQ(form->RecentFiles().Items().value(0), path);
  EXPECT_TRUE(form->FindAction("FAcReload")->isEnabled());
  EXPECT_EQ(TIFFHelper(Read(path).get(), Desk(*Read(path))).ReadWS(TFourChars("VUZO"), {}), "ref 12");
}

TEST_F(DesktopWriterTest, AnAutomaticFileStaysOutOfTheRecentFilesAndCannotBeReloaded) {
  const QString path = Path("work/AutoSaved.kxs");
  SaveDesktopToFile(*form, path, {}, 0, true);
  EXPECT_TRUE(DesktopFileInfo(*form).bIsHiddenFile);
  EXPECT_TRUE(form->RecentFiles().Items().isEmpty());
  EXPECT_FALSE(form->FindAction("FAcReload")->isEnabled());
  EXPECT_TRUE(form->windowTitle().endsWith(" - AutoSaved.kxs")) << form->windowTitle().toStdString();
}

TEST_F(DesktopWriterTest, AnUncreatableFileNamesItsFullPathAndChangesNothing) {
  // An earlier successful save supplies the file name and description that the failed one must
  // leave untouched.
  SaveDesktopToFile(*form, Path("work/before.kxs"), QStringLiteral("before"), 0, false);
  const QString missing = QStringLiteral("no such folder/desk.kxs");
  try {
    SaveDesktopToFile(*form, missing, QStringLiteral("after"), 0, false);
    FAIL() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    // The relative name comes back as a full path below the work folder.
    EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot create file \"" + Path("work/" + missing) + "\".");
  }
  EXPECT_EQ(DesktopFileInfo(*form).wsFileName, Path("work/before.kxs"));
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "before");
}

TEST_F(DesktopWriterTest, AFailureWhileWritingKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const QString path = Path("work/kept.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("good"), 0, false);
  // Kept as bytes: comparing descriptions alone would miss a file that was partly overwritten.
  const QByteArray before = ReadFile(path);
  const ComPtr<TWriterSource> failing = LiveSource(10);
  failing->failSave = true;
  EXPECT_THROW(SaveDesktopToFile(*form, path, QStringLiteral("bad"), 0, false), std::runtime_error);
  EXPECT_EQ(ReadFile(path), before);
  // The folder's complete file list, so a temporary file under any name that is not hidden would
  // be found.
  EXPECT_EQ(QDir(Path("work")).entryList(QDir::Files), QStringList({"kept.kxs"}));
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "good");
}

TEST_F(DesktopWriterTest, TheSchemesOrderOfItsObjectsGoesIntoTheSchemeContainer) {
  const ComPtr<TWriterSource> source = LiveSource(10);
  const TObjectScheme& scheme = *ObjectSchemeOf(*form);
  // The source must have reached the scheme before the save, or the count below would say nothing
  // about it.
  ASSERT_GE(scheme.IndexOf(source.get()), 0);
  const QString path = Path("work/scheme.kxs");
  SaveDesktopToFile(*form, path, {}, 0, false);
  const ComPtr<TIFFStream> file = Read(path);
  PChunkItem container = file->FindStdChunkIn(Desk(*file), {iffid::RIFF, TFourChars("SISC")});
  ASSERT_TRUE(container);
  ASSERT_EQ(ChildIDs(container), QStringList({"RIFF OSHS"}));
  // One entry per scheme object; the list constructor repeats the same name that many times.
  EXPECT_EQ(ChildIDs(container->pDeeper), QStringList(scheme.GetObjectsCount(), QStringLiteral("RIFF OSH ")));
}

}  // namespace
