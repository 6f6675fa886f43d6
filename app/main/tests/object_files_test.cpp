/*
 * Drives the copy, paste, save, load and export checks for signal objects through the main form,
 * with small source and sink classes standing in for real ones. Copying and saving both produce
 * chunk streams, which the tests inspect as raw bytes or through the IFF reader, and pasting is
 * judged by what arrives in the active signals. Dialogs are answered by a callback set on the
 * fixture's presenter, so it has to be in place before the command runs. The clipboard is shared
 * state and is cleared around each test.
 */
#include "main/tests/loading_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/routines/check_save_dialog.h"
#include "main/desktop_writer.h"
#include "main/object_files.h"
#include "main/object_panel.h"
#include "scheme/object_scheme.h"
#include "services/recent_files.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/signal_registry.h"
#include "sinks/datafiles/data_file_registration.h"
#include "signals/tests/buffer_source.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// A 16-bit source that owns its samples, so that a test can give it real data and then check
// whether that data was stored.
class TClipSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B7D1C-2A35-4F48-9B61-0C7D8E9FA301}");
  static constexpr const char* kClassName = "TClipSource";
  explicit TClipSource(IInterface* controller) : TCustomSource(controller) {
    SetDataTypeSI(dtInt16);
    SetResolution(16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TClipSource>(); }
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    // A negative size is treated as 0; otherwise the conversion to size_t would ask for an
    // enormous vector. A size of 50 gives fifty samples of value 5.
    samples.assign(size_t(std::max<int64_t>(value, 0)), 5);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<int16_t> samples;
};

// Differs from TClipSource in class identity, which is what the loading test needs: a stored
// source that must not be offered to a TClipSource.
class TOtherSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B7D1C-2A35-4F48-9B61-0C7D8E9FA302}");
  static constexpr const char* kClassName = "TOtherSource";
  explicit TOtherSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TOtherSource>(); }
};

// A sink whose maximum source count is set to 0, yet the tests connect a source to it and expect
// Done, so 0 doesn't mean that connections are refused.
class TClipSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B7D1C-2A35-4F48-9B61-0C7D8E9FA303}");
  static constexpr const char* kClassName = "TClipSink";
  explicit TClipSink(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TClipSink>(); }
};

// An object that neither is a signal object nor stores itself.
class TPlainObject : public TOwnInterfacedObject {
 public:
  TPlainObject() : TOwnInterfacedObject(nullptr) {}
};

// Creates the object without a controller. The alias is the mark by which the tests recognise an
// object after it has been pasted or loaded.
template <class T>
ComPtr<T> Make(const char* alias) {
  const ComPtr<T> object(NewObject<T>(nullptr));
  object->SetAlias(QString::fromLatin1(alias));
  return object;
}

// Wraps each raw pointer in a ComPtr for the list. Callers may pass Make(...).get() directly,
// because that temporary lives until the end of the full expression containing the call.
TInterfaceList ListOf(std::initializer_list<IInterface*> objects) {
  TInterfaceList list;
  for (IInterface* object : objects) list.append(ComPtr<IInterface>(object));
  return list;
}

class ObjectFilesTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TClipSource>(), "Clip source", signal_kind::Source, 0);
    AvailableSignals().AddLocalSignal(SignalClassOf<TOtherSource>(), "Other source", signal_kind::Source, 0);
    AvailableSignals().AddLocalSignal(SignalClassOf<TClipSink>(), "Clip sink", signal_kind::Sink, 0);
    // Starts from an empty clipboard, so that a paste can't pick up what was there before the
    // test.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();  // the desktop's clipboard outlives the test
    LoadingTest::TearDown();
  }
  // The clipboard takes ownership of the mime object, so it isn't deleted here. Another format
  // lets a test offer valid bytes under the wrong type.
  void OfferOnClipboard(const QByteArray& bytes, const QString& format = QString::fromLatin1(kKXOMimeType)) {
    auto* mime = new QMimeData;
    mime->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(mime);
  }
  static QByteArray ClipboardBytes() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(QString::fromLatin1(kKXOMimeType)) : QByteArray();
  }
  // Answers the save dialog with the file; records the filter and default extension it offered.
  void AnswerSave(const QString& fileName) {
    // The callback runs after this function has returned, so the file name is captured by value.
    presenter->OnDialog = [=, this](QDialog& dialog) {
      auto& save = dynamic_cast<TCheckSaveDialog&>(dialog);
      offeredSuffix = save.defaultSuffix();
      // Read before SetDescription below replaces the offered text.
      offeredDescription = save.Description();
      save.selectFile(fileName);
      save.SetDescription(QStringLiteral("two objects"));
      return true;
    };
  }
  QString offeredSuffix, offeredDescription;
};

TEST_F(ObjectFilesTest, CopiedConnectedObjectsPasteAsNewObjectsWiredAlikeWithoutData) {
  const ComPtr<TClipSource> source = Make<TClipSource>("src");
  // Gives the source data to leave out; with an empty source, the missing DATA chunk would prove
  // nothing.
  source->SetDataSize(50);
  const ComPtr<TClipSink> sink = Make<TClipSink>("sink");
  ASSERT_EQ(sink->ConnectSource(source.get()), connect_result::Done);
  CopyObjects(ListOf({source.get(), sink.get()}));
  const QByteArray copied = ClipboardBytes();
  ASSERT_FALSE(copied.isEmpty());
  // A chunk starts with a four-byte ID and a four-byte size, so the group's type stands at offset
  // 8.
  EXPECT_TRUE(copied.mid(8, 4) == "OBGP");
  EXPECT_FALSE(copied.contains("DATA"));

  PasteObjects(*form);
  ASSERT_EQ(ActiveSignals().Count(), 2);
  const ComPtr<ISource> pastedSource = QueryAs<ISource>(ActiveSignals().GetSignal(0).get());
  const ComPtr<ISink> pastedSink = QueryAs<ISink>(ActiveSignals().GetSignal(1).get());
  ASSERT_TRUE(pastedSource && pastedSink);
  // The pasted sink must be wired to the pasted source, not to the original one, which is why the
  // two are first shown to be different objects.
  EXPECT_FALSE(SameObject(pastedSource.get(), source.get()));
  EXPECT_EQ(ActiveSignals().GetSignal(1)->GetAlias(), "sink");
  ASSERT_EQ(pastedSink->GetSourceCount(), 1);
  EXPECT_TRUE(SameObject(pastedSink->GetSource(0).get(), pastedSource.get()));
  sink->DisconnectSources();
}

TEST_F(ObjectFilesTest, ThePasteKeysOfTheSchemePasteTheCopiedObjects) {
  TObjectScheme* scheme = ObjectSchemeOf(*form);
  ASSERT_TRUE(scheme);
  const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                           {Qt::Key_Insert, Qt::ShiftModifier}};
  for (const auto& [key, modifier] : keys) {
    CopyObjects(ListOf({Make<TClipSource>("src").get()}));
    QTest::keyClick(scheme, key, modifier);
    EXPECT_EQ(ActiveSignals().Count(), 1) << QKeySequence(key | modifier).toString().toStdString();
    // Emptied for the next key, so that a count of 1 means that this key pasted exactly once.
    ActiveSignals().Clear();
  }
}

TEST_F(ObjectFilesTest, DamagedOrForeignClipboardContentAddsNothing) {
  CopyObjects(ListOf({Make<TClipSource>("a").get(), Make<TClipSink>("b").get()}));
  const QByteArray good = ClipboardBytes();
  QByteArray forgedSize = good;
  // Overwrites the size field: read as little-endian, the bytes FF FF FF 7F give 2147483647, far
  // more than the buffer holds.
  forgedSize[4] = char(0xFF), forgedSize[5] = char(0xFF), forgedSize[6] = char(0xFF), forgedSize[7] = char(0x7F);
  TMemoryStream desktop;
  {
    // The inner scope releases the stream before the bytes written to desktop are read below.
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&desktop, false, true));
    PChunkItem parent = stream->Root();
    bool first = true;
    SaveDesktopToIFFStream(*form, stream.get(), parent, first, 0);
  }
  // Covers text, a copy cut in half, one cut to 20 bytes, the forged size, no bytes, and a stream
  // that holds a desktop instead of copied objects.
  const QByteArray offers[] = {QByteArray("not a chunk file"),
                               good.left(good.size() / 2),
                               good.left(20),
                               forgedSize,
                               QByteArray(),
                               desktop.Data()};
  for (const QByteArray& offer : offers) {
    // With one signal already present, a count of 1 shows that the rejected paste neither added
    // anything nor removed what was there.
    const ComPtr<TClipSource> kept = Make<TClipSource>("kept");
    ActiveSignals().Add(kept.get());
    OfferOnClipboard(offer);
    EXPECT_NO_THROW(PasteObjects(*form));
    EXPECT_EQ(ActiveSignals().Count(), 1) << offer.left(16).toHex().toStdString();
    ActiveSignals().Clear();
  }
  EXPECT_TRUE(presenter->Messages.contains("This is not a valid IFF stream."))
      << presenter->Messages.join(" | ").toStdString();
  presenter->Messages.clear();
  // The bytes are valid this time but the format isn't the object one, so the paste must do
  // nothing and show no message.
  OfferOnClipboard(good, QStringLiteral("text/plain"));
  PasteObjects(*form);
  EXPECT_EQ(ActiveSignals().Count(), 0);
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(ObjectFilesTest, SavedObjectsMakeAnObjectFileWithTheirConnectionsAndDescription) {
  const ComPtr<TClipSource> source = Make<TClipSource>("src");
  const ComPtr<TClipSink> sink = Make<TClipSink>("sink");
  ASSERT_EQ(sink->ConnectSource(source.get()), connect_result::Done);
  const QString path = Path("work/pair.kxo");
  AnswerSave(path);
  SaveObjectsCommand(*form, ListOf({source.get(), sink.get()}));
  EXPECT_EQ(offeredSuffix, UIString(KXID_OBJECT_FILE_EXTENSION));
  EXPECT_EQ(offeredDescription, UIString(KXID_DESCRIPTION));
  const ComPtr<TIFFStream> file = OpenIFFFile(path);
  ASSERT_TRUE(file);
  PChunkItem group = file->Root()->pDeeper;
  ASSERT_TRUE(group->sTypeID == iffid::OBGP);
  EXPECT_TRUE(file->FindChunkIn(group, {iffid::CLST}));
  TIFFHelper helper(file.get(), group);
  EXPECT_EQ(helper.ReadWS(iffid::DESC, {}), "two objects");
  // Passing 9 while expecting 0 shows that the value came from the file and not from the argument.
  EXPECT_EQ(helper.ReadDWORD(iffid::SAVO, 9), 0u);
  EXPECT_EQ(form->RecentFiles().Items().value(0), path);
  sink->DisconnectSources();
}

// Covers two ways to fail: an object that can't be stored ends the command without a file or an
// exception, while a missing folder raises EFCreateError with the full path. Neither may enter the
// recent files.
TEST_F(ObjectFilesTest, ASaveThatCannotBeginLeavesNoFile) {
  const ComPtr<TPlainObject> plain(NewObject<TPlainObject>());
  AnswerSave(Path("work/plain.kxs"));
  SaveObjectsCommand(*form, ListOf({plain.get()}));
  EXPECT_EQ(QDir(Path("work")).entryList(QDir::Files), QStringList());

  AnswerSave(Path("work/missing/pair.kxo"));
  try {
    SaveObjectsCommand(*form, ListOf({Make<TClipSource>("src").get()}));
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot create file \"" + Path("work/missing/pair.kxo") + "\".");
  }
  EXPECT_TRUE(form->RecentFiles().Items().isEmpty());
}

TEST_F(ObjectFilesTest, LoadingIntoASourceOffersOnlyStoredSourcesOfItsClass) {
  const ComPtr<TClipSource> stored = Make<TClipSource>("stored settings");
  const ComPtr<TOtherSource> other = Make<TOtherSource>("other class");
  const QString path = Path("work/mixed.kxo");
  {
    // The file stream is released at the end of this scope, before the dialog opens the same path.
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    PChunkItem parent = file->Root();
    bool first = true;
    SaveObjectsToIFF(ListOf({other.get(), stored.get()}), file.get(), parent, first, 0, true);
  }
  const ComPtr<TClipSource> target = Make<TClipSource>("before");
  // Starts at -1, so a dialog that never appeared can't be mistaken for one with nothing to
  // select.
  int selectable = -1;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& open = dynamic_cast<TIFFOpenDialog&>(dialog);
    open.selectFile(path);
    open.DoSelectionChange();
    // The file holds two sources, but the target is a TClipSource, so one node remains selectable
    // and its alias replaces "before".
    selectable = int(open.IFFTree()->GetSelectableNodes().size());
    return open.CanClose();
  };
  LoadObjectsCommand(*form, ListOf({target.get()}));
  EXPECT_EQ(selectable, 1);
  EXPECT_EQ(target->GetAlias(), "stored settings");
}

TEST_F(ObjectFilesTest, ProtectedDataCannotBeExported) {
  RegisterDataFileFormats();
  std::vector<int16_t> samples(10, 1);
  const ComPtr<TBufferSource> open = BufferSource(samples, dtInt16);
  const ComPtr<TBufferSource> locked = BufferSource(samples, dtInt16);
  // The same pair is exportable at first, so the refusal below can only come from the protection
  // set on one of them.
  ASSERT_TRUE(CanExportData(ListOf({open.get(), locked.get()})));
  locked->SetDataProtectionKind(2);
  EXPECT_FALSE(CanExportData(ListOf({open.get(), locked.get()})));
  const ComPtr<TBufferContainer> container(NewObject<TBufferContainer>(nullptr));
  // The locked source is now reached only through the container's outputs, so the check has to
  // look inside containers as well as at the listed objects.
  container->outputs.push_back(locked);
  EXPECT_FALSE(CanExportData(ListOf({open.get(), container.get()})));
}

}  // namespace
