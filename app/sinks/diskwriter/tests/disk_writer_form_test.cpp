// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's control window, offscreen: examples, clamped numbers and the modal question
// for a base name, answered through the dialog presenter.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_list_object.h"
#include "core/routines/stream_types.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/rect_routines.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "sinks/datafiles/bin_save_options_frame.h"
#include "sinks/datafiles/csv_save_options_frame.h"
#include "sinks/datafiles/wav_save_options_frame.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/csv_stream_format.h"
#include "sinks/diskwriter/mat_stream_format.h"
#include "sinks/diskwriter/wav_stream_format.h"
#include "sinks/diskwriter/disk_writer_form.h"
#include "sinks/diskwriter/tests/disk_writer_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// Plays the user of a modal window: types a name (or none), presses Close and answers the
// error box.
class TUserPresenter : public TDialogPresenter {
 public:
  // Left empty when a test sets nothing, so the window is closed with an empty name box.
  QString typed;
  TMsgDlgBtn answer = mbCancel;
  int messages = 0;
  // Reached from inside ExecuteDialog when CloseClicked refuses the name, so the count tells how
  // many boxes one closing attempt raised.
  int32_t ShowMessage(TMessageRequest&) override {
    ++messages;
    return ButtonResult(answer);
  }
  // No event loop runs: the text is set and the close handler called directly, so the whole modal
  // question is over when this returns. The form's own result decides between accepted and
  // cancelled.
  bool ExecuteDialog(QDialog& dialog) override {
    auto* form = dynamic_cast<TDiskWriterForm*>(&dialog);
    // Any other dialog counts as cancelled.
    if (!form) return false;
    form->edtFileName->setText(typed);
    form->CloseClicked();
    return form->result() == QDialog::Accepted;
  }
};

class DiskWriterWindow : public DiskWriterFixture {
 protected:
  void TearDown() override {
    // The presenter is global state and would otherwise answer the dialogs of later tests. The
    // fixture's own TearDown puts back the window runners that InstallDiskWriterForm replaces.
    SetDialogPresenter(nullptr);
    DiskWriterFixture::TearDown();
  }
};

TEST_F(DiskWriterWindow, ShowsExampleNamesAsTheNameIsTyped) {
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  // Setting the text changes only the box. The writer still holds the full path from Base(), which
  // the check further down relies on.
  form.edtFileName->setText(QStringLiteral("meas"));
  // Each source has files of its own here, so the name carries a two-digit source number and then
  // a three-digit file number: source 1 starts with 01_000 and goes on with 01_001.
  EXPECT_EQ(form.lblExample->text(),
            UIString(KXID_SIGNAL_SOURCE) + QStringLiteral(" 1: meas_01_000.csv, meas_01_001.csv ..."));
  EXPECT_EQ(form.lblExample2->text(),
            UIString(KXID_SIGNAL_SOURCE) + QStringLiteral(" 2: meas_02_000.csv, meas_02_001.csv ..."));
  EXPECT_EQ(w->BaseFileName(), Base());  // only leaving the field applies it
  // Set on the writer, not through the box, so the open window has to follow the change. With one
  // common file the source number drops out of the name and the second example has nothing left to
  // show.
  w->SetAllSourcesInOne(true);
  EXPECT_EQ(form.lblExample->text(), UIString(KXID_EXAMPLE) + QStringLiteral(": meas_000.csv, meas_001.csv ..."));
  EXPECT_TRUE(form.lblExample2->text().isEmpty());
}

TEST_F(DiskWriterWindow, TheCaptionLeavesASourceThatWent) {
  auto w = Writer(4);
  auto s = Source();
  s->SetAlias(QStringLiteral("Gone soon"));
  ASSERT_EQ(w->ConnectSource(s.get()), connect_result::Done);
  TDiskWriterForm form(w.get());
  EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("Gone soon"))) << form.windowTitle().toStdString();
  // The test still holds the source through s, so it is the disconnection and not the end of the
  // source that must renew the caption.
  w->DisconnectSources();
  EXPECT_FALSE(form.windowTitle().contains(QStringLiteral("Gone soon"))) << form.windowTitle().toStdString();
}

TEST_F(DiskWriterWindow, ClampsTypedNumbers) {
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  // The text alone does not reach the writer; the Apply call stands in for leaving the field. Zero
  // is raised to the lower limit 1.
  form.seStoreOneOfEvery->setText(QStringLiteral("0"));
  form.ApplyStoreOneOfN();
  EXPECT_EQ(w->StoreOneOfN(), 1u);
  // Two million is cut to the upper limit of one million, and the box is rewritten so that it
  // shows the value in force and not the typed one.
  form.seStoreMax->setText(QStringLiteral("2000000"));
  form.ApplyStoreMax();
  EXPECT_EQ(w->StoreMax(), 1000000u);
  EXPECT_EQ(form.seStoreMax->text(), QStringLiteral("1000000"));
  // Already at the upper limit, so a step up changes nothing. The step below starts from the
  // clamped 1 and gives 2.
  form.StepStoreMax(+1);
  EXPECT_EQ(w->StoreMax(), 1000000u);
  form.StepStoreOneOfN(+1);
  EXPECT_EQ(w->StoreOneOfN(), 2u);
}

TEST_F(DiskWriterWindow, KeepsANumberOrStampTicked) {
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  // The serial number is the only option set at first, so this click would leave file names with
  // neither number nor stamp. The window refuses it and the box stays ticked.
  form.chkSerialNumber->click();
  EXPECT_TRUE(form.chkSerialNumber->isChecked());
  EXPECT_EQ(w->FileNameOptions(), FileNameOptionBit(fnoNumber));
  // Once the date is ticked too, the number may go: number, then number and date, then date alone.
  form.chkDateTime->click();
  form.chkSerialNumber->click();
  EXPECT_EQ(w->FileNameOptions(), FileNameOptionBit(fnoDateTime));
  EXPECT_FALSE(form.chkSerialNumber->isChecked());
}

TEST_F(DiskWriterWindow, TheBoxesShowAndChangeTheWritersItems) {
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  // Looks up the display name of the writer's interface item, so the test fails if a box and its
  // item ever carry different texts.
  const auto caption = [&](const char* name) {
    return w->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(name))->GetItemDisplayName();
  };
  EXPECT_EQ(form.chkSerialNumber->text(), EnumValueToUIString(TypeInfoFileNameOption(), fnoNumber));
  EXPECT_EQ(form.chkDateTime->text(), EnumValueToUIString(TypeInfoFileNameOption(), fnoDateTime));
  EXPECT_EQ(form.chkUseTemporaryFile->text(), caption("UseTemporaryFile"));
  EXPECT_EQ(form.chkAllSources->text(), caption("AllSourcesInOne"));
  EXPECT_EQ(form.chkAllStreams->text(), caption("AllChunksInOne"));

  // This half tests the way from the box to the writer, the next lines the way back.
  form.chkUseTemporaryFile->click();
  EXPECT_TRUE(w->UseTemporaryFile());
  w->SetUseTemporaryFile(false);  // a change made elsewhere reaches the box
  EXPECT_FALSE(form.chkUseTemporaryFile->isChecked());
  // Qt ignores click() on a disabled button, so the setting must stay false.
  form.chkAllStreams->click();  // one chunk per file in this format: the box is disabled
  EXPECT_FALSE(w->AllChunksInOneSetting());
  for (int32_t i = 0; i < w->FormatCount(); ++i)
    if (w->FormatClass(i).FileTypeID == TMATStreamFormat::kFileTypeID) form.cbFormat->activated(i);
  // The MAT format takes more than one chunk per file, so the same click now gets through.
  form.chkAllStreams->click();
  EXPECT_TRUE(w->AllChunksInOneSetting());
  w->SetFileNameOptions(FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime));
  EXPECT_TRUE(form.chkDateTime->isChecked());

  // The common-file choices are enabled only where the format can hold more than one.
  for (int32_t i = 0; i < w->FormatCount(); ++i) {
    // The combo box emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself to switch the format.
    form.cbFormat->activated(i);
    // The comparison is with 1 and not "greater than 1", so a format that reports any other value
    // enables the box as well.
    EXPECT_EQ(form.chkAllSources->isEnabled(), w->StreamFormat()->MaxSourcesPerFile() != 1) << i;
    EXPECT_EQ(form.chkAllStreams->isEnabled(), w->StreamFormat()->MaxChunksPerFile() != 1) << i;
  }
}

TEST_F(DiskWriterWindow, OffersTheUserFileSizeLimitsOfTheVolume) {
  auto w = Writer(4);
  // Fixes the volume's limit by hand, so the expected list does not depend on the disk the test
  // runs on.
  w->SetMaxFileSize(2000000000);
  // Powers of ten from one million up to the volume's limit, then that limit itself, then 0 for no
  // limit.
  const std::vector<uint32_t> expected{1000000, 10000000, 100000000, 1000000000, 2000000000, 0};
  EXPECT_EQ(w->UserFileSizeLimits(), expected);
  TDiskWriterForm form(w.get());
  // Must stop the test on a mismatch, because the loop below indexes expected by the combo box's
  // count.
  ASSERT_EQ(form.cbLimitFileSizeTo->count(), int(expected.size()));
  for (int i = 0; i < form.cbLimitFileSizeTo->count(); ++i)
    EXPECT_EQ(form.cbLimitFileSizeTo->itemData(i).toLongLong(), qlonglong(expected[size_t(i)])) << i;
  EXPECT_EQ(form.cbLimitFileSizeTo->itemText(int(expected.size()) - 1), UIString(KXID_NO_LIMIT));
  EXPECT_EQ(form.cbLimitFileSizeTo->currentText(), UIString(KXID_NO_LIMIT));  // no limit at first

  // Entry 1 is the 10,000,000 preset. It lies below the volume's 2,000,000,000, so it becomes the
  // limit in force too.
  form.cbLimitFileSizeTo->setCurrentIndex(1);
  form.ApplyFileSizeLimit();
  EXPECT_EQ(w->UserFileSizeLimit(), 10000000);
  EXPECT_EQ(w->FileSizeLimit(), 10000000);
  // The prefix is decimal: 5 MB gives 5 × 1,000,000 bytes.
  form.cbLimitFileSizeTo->setEditText(QStringLiteral("5 MB"));  // typed: value, prefix and unit
  form.ApplyFileSizeLimit();
  EXPECT_EQ(w->UserFileSizeLimit(), 5000000);
  // The last entry stores 0 as the user's limit, and the limit in force falls back to the volume's
  // 2,000,000,000.
  form.cbLimitFileSizeTo->setCurrentIndex(form.cbLimitFileSizeTo->count() - 1);  // no limit
  form.ApplyFileSizeLimit();
  EXPECT_EQ(w->UserFileSizeLimit(), 0);
  EXPECT_EQ(w->FileSizeLimit(), 2000000000);

  // A smaller volume offers fewer presets; a user limit above it leaves the volume's.
  w->SetUserFileSizeLimit(1000000000);
  // The user's 1,000,000,000 now exceeds the volume's 100,000,000, so the smaller one applies.
  // That value is both a power of ten and the volume's limit, yet it is listed once.
  w->SetMaxFileSize(100000000);
  EXPECT_EQ(w->UserFileSizeLimits(), (std::vector<uint32_t>{1000000, 10000000, 100000000, 0}));
  EXPECT_EQ(w->FileSizeLimit(), 100000000);
}

TEST_F(DiskWriterWindow, TheFolderButtonNeedsAValidName) {
  // Made without the Writer helper, which would already set a valid base name.
  ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  TDiskWriterForm form(w.get());
  EXPECT_FALSE(form.btnShowFolder->isEnabled());
  form.edtFileName->setText(Base());
  form.ApplyFileName();
  EXPECT_TRUE(form.btnShowFolder->isEnabled());
  EXPECT_FALSE(form.btnShowFolder->icon().isNull());
  EXPECT_EQ(form.btnShowFolder->toolTip(), UIString(KXID_SHOW_FOLDER));
}

// Enter on a refused name shows its box once: the box takes the focus from the name box, whose
// focus loss applies the name as well.
TEST_F(DiskWriterWindow, ARefusedNameIsToldOnceWhenItsBoxTakesTheFocus) {
  ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  TDiskWriterForm form(w.get());
  QStringList told;
  // Replaces the fixture's collector. The handler runs while the refused name is still being dealt
  // with, which is the moment a real box would take the focus.
  SetMessagePresenter([&](TMessageKind, const QString& text) {
    told << text;
    // Ends the chain if a second box does appear: the test then fails on the count instead of
    // sending focus losses without end.
    if (told.size() > 1) return;
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(form.edtFileName, &lost);
  });
  // A bare name without a folder, which the writer does not accept as a base name.
  form.edtFileName->setText(QStringLiteral("rec"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key at once, so all boxes have been shown when it returns.
  QCoreApplication::sendEvent(form.edtFileName, &enter);
  EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
  EXPECT_FALSE(w->BaseFileNameValid());
}

TEST_F(DiskWriterWindow, AModalWindowWithoutANameDisconnectsOnCancel) {
  // The fixture removed the window runners; this installs the real window, so connecting a source
  // to a writer without a name asks the user.
  InstallDiskWriterForm();
  auto presenter = std::make_shared<TUserPresenter>();
  SetDialogPresenter(presenter);
  ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  auto a = Source();
  // The window opens, is answered and closes within this call. The empty name raises the error
  // box, Cancel gives up the question, and the source just connected is taken off again.
  w->ConnectSource(a.get());
  EXPECT_EQ(presenter->messages, 1);  // the error box, answered Cancel
  EXPECT_EQ(w->GetSourceCount(), 0);
  EXPECT_FALSE(w->BaseFileNameValid());
}

TEST_F(DiskWriterWindow, AModalWindowTakesAnAcceptedName) {
  InstallDiskWriterForm();
  auto presenter = std::make_shared<TUserPresenter>();
  // The typed extension is not part of the base name: run.csv is kept as run, since the writer
  // adds number and extension for each file.
  presenter->typed = target.Path(QStringLiteral("run.csv"));
  SetDialogPresenter(presenter);
  ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  auto a = Source();
  w->ConnectSource(a.get());
  EXPECT_EQ(w->GetSourceCount(), 1);
  EXPECT_EQ(w->BaseFileName(), target.Path(QStringLiteral("run")));
}

// The frame of that class on the tab (the frames have no meta-object of their own).
template <class T>
T* FrameOn(QWidget* tab) {
  // Only direct children count, so a widget nested deeper in a frame is not mistaken for the frame
  // itself.
  for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* frame = dynamic_cast<T*>(child)) return frame;
  return nullptr;
}

// Plays the user of the save dialog: confirms the given file.
class TSaveAsPresenter : public TDialogPresenter {
 public:
  QString chosen;
  int32_t ShowMessage(TMessageRequest&) override { return ButtonResult(mbOK); }
  bool ExecuteDialog(QDialog& dialog) override {
    auto* files = dynamic_cast<QFileDialog*>(&dialog);
    if (!files) return false;
    // Copied here because the test looks at it after the click, when the dialog is no longer at
    // hand.
    suffix = files->defaultSuffix();
    files->selectFile(chosen);
    // Reports the dialog as confirmed without showing it; the window then reads the file selected
    // above.
    return true;
  }
  QString suffix;
};

TEST_F(DiskWriterWindow, TheOptionsTabFollowsTheFormat) {
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  const auto indexOf = [&](uint32_t fileTypeID) {
    for (int32_t i = 0; i < w->FormatCount(); ++i)
      if (w->FormatClass(i).FileTypeID == fileTypeID) return i;
    return -1;
  };
  // A hidden tab keeps its index in a QTabWidget, so this one value serves for all formats below.
  const int extra = form.pcOptions->indexOf(form.tsExtra);

  form.cbFormat->activated(indexOf(TBINStreamFormat::kFileTypeID));
  ASSERT_TRUE(form.pcOptions->isTabVisible(extra));
  EXPECT_EQ(form.pcOptions->tabText(extra), TBINStreamFormat::Format());
  auto* frame = FrameOn<TBINSaveOptionsFrame>(form.tsExtra);
  ASSERT_TRUE(frame);
  // The cast holds only because the BIN format was activated just before. Neither bin nor frame
  // may be used after the next switch, as the frame goes with its format.
  auto* bin = static_cast<TBINStreamFormat*>(w->StreamFormat());
  EXPECT_EQ(frame->DataTypeCombo()->currentText(), DataTypeToStr(bin->OutputDataType()));
  const int int16 = frame->DataTypeCombo()->findText(DataTypeToStr(dtInt16));
  // Both calls are needed: setCurrentIndex moves the selection, while activated is the signal that
  // stands for the user's choice and applies it to the format.
  frame->DataTypeCombo()->setCurrentIndex(int16);
  frame->DataTypeCombo()->activated(int16);
  EXPECT_EQ(bin->OutputDataType(), dtInt16);

  form.cbFormat->activated(indexOf(TCSVStreamFormat::kFileTypeID));
  EXPECT_FALSE(FrameOn<TBINSaveOptionsFrame>(form.tsExtra));  // it went with its format
  auto* csvFrame = FrameOn<TASCIISaveOptionsFrame>(form.tsExtra);
  ASSERT_TRUE(csvFrame);
  auto* csv = static_cast<TCSVStreamFormat*>(w->StreamFormat());
  csvFrame->ColumnSeparatorCombo()->setCurrentIndex(1);
  csvFrame->ColumnSeparatorCombo()->activated(1);
  csvFrame->SampleNumberCheck()->click();
  EXPECT_EQ(csv->Columns().ColumnSeparator, QLatin1Char(','));
  EXPECT_TRUE(csv->Columns().StoreSampleNumber);

  form.cbFormat->activated(indexOf(TWAVStreamFormat::kFileTypeID));
  auto* wavFrame = FrameOn<TWAVSaveOptionsFrame>(form.tsExtra);
  ASSERT_TRUE(wavFrame);
  auto* wav = static_cast<TWAVStreamFormat*>(w->StreamFormat());
  // Index 0 stands for up to 8 bits, 1 for up to 16 and 2 for more; 12 bits, for instance, would
  // select 1.
  EXPECT_EQ(wavFrame->ResolutionCombo()->currentIndex(), wav->MaxResolution() <= 8    ? 0
                                                         : wav->MaxResolution() <= 16 ? 1
                                                                                      : 2);
  // Entry 1 is two channels, which the format takes as two sources per file. Resolution entry 0
  // below sets 8 bits.
  wavFrame->ChannelCountCombo()->setCurrentIndex(1);
  wavFrame->ChannelCountCombo()->activated(1);
  wavFrame->ResolutionCombo()->setCurrentIndex(0);
  wavFrame->ResolutionCombo()->activated(0);
  EXPECT_EQ(wav->MaxSourcesPerFile(), 2);
  EXPECT_EQ(wav->MaxResolution(), 8);

  // A format without options hides the tab.
  form.cbFormat->activated(indexOf(TMATStreamFormat::kFileTypeID));
  EXPECT_FALSE(form.pcOptions->isTabVisible(extra));
  EXPECT_FALSE(FrameOn<TCustomSaveOptionsFrame>(form.tsExtra));
}

TEST_F(DiskWriterWindow, TheFormatKeepsItsFrameWhenTheWindowCloses) {
  auto w = Writer(TBINStreamFormat::kFileTypeID);
  // A QPointer turns null when its widget is deleted, so the checks after the inner block can tell
  // whether the frame outlived the window.
  QPointer<QWidget> frame;
  {
    TDiskWriterForm form(w.get());
    frame = FrameOn<TBINSaveOptionsFrame>(form.tsExtra);
    ASSERT_TRUE(frame);
  }
  ASSERT_TRUE(frame);
  // A QWidget deletes its children, so the window must detach the borrowed frame before it goes.
  // The format owns the frame and lends the same one to the next window.
  EXPECT_EQ(frame->parentWidget(), nullptr);
  TDiskWriterForm again(w.get());
  EXPECT_EQ(FrameOn<TBINSaveOptionsFrame>(again.tsExtra), frame.data());
}

TEST_F(DiskWriterWindow, TheSaveDialogChoosesTheBaseName) {
  auto presenter = std::make_shared<TSaveAsPresenter>();
  presenter->chosen = target.Path(QStringLiteral("chosen.csv"));
  SetDialogPresenter(presenter);
  auto w = Writer(4);
  TDiskWriterForm form(w.get());
  form.btSelectFile->click();
  // The suffix comes from the writer's current format.
  EXPECT_EQ(presenter->suffix, QStringLiteral("csv"));
  EXPECT_EQ(w->BaseFileName(), target.Path(QStringLiteral("chosen")));
}

TEST_F(DiskWriterWindow, TakesTheRememberedPlaceMovedOntoTheDesktop) {
  auto w = Writer(4);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  w->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper helper(iff.get(), chunk);
  // The size is 100400 - 100000 = 400 by 100300 - 100000 = 300. The window must keep it and change
  // only its position.
  const int32_t farAway[4] = {100000, 100000, 100400, 100300};  // left, top, right, bottom
  // Written after the writer saved its own data, into the chunk that the second writer loads. No
  // window was ever open on the first writer, so the test supplies the remembered place itself.
  helper.Write("RECT", farAway, sizeof farAway);
  helper.WriteLongBool("ATOP", false);
  auto loaded = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);

  TDiskWriterForm form(loaded.get());
  EXPECT_FALSE(form.AlwaysOnTop());
  const TRect desktop = DesktopArea();
  const QRect placed = form.geometry();
  EXPECT_EQ(placed.size(), QSize(400, 300));
  // QRect::right() and bottom() name the last pixel inside, hence the + 1 for edges that lie just
  // outside: a width of 400 from 0 has right() 399. Only an overlap is asked for, since the
  // desktop's size varies.
  EXPECT_TRUE(RectsOverlap(TRect{placed.left(), placed.top(), placed.right() + 1, placed.bottom() + 1}, desktop));
}

}  // namespace
