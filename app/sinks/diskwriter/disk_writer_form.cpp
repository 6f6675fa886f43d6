/*
 * Builds the disk writer's settings window and keeps it in step with a writer it does not own. The
 * constructor lays out the controls, Fill copies the writer's state into them, and the writer's
 * OnChange callback runs Fill again. Edits travel back by two routes: check boxes bound to the
 * writer's interface items, and handlers that call its setters. Typed fields pass through
 * eventFilter, which applies them on Enter or focus loss. FFilling keeps a refresh from being
 * taken for user input, and FDiskWriter may become null while the window is still open.
 */
#include "sinks/diskwriter/disk_writer_form.h"

#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "coregui/resources/small_controls.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/kx_property_actions.h"
#include "coregui/uibase/message_dialogs.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/rect_routines.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

QString Caption(uint32_t id) { return UIString(id) + QLatin1Char(':'); }

// Adds step to the number in the edit and limits the result to low..high. Text that is not a
// number counts as low before the step is added: with low 1 and step 1, "abc" gives 2, while "0"
// with step -1 gives -1 and is raised to 1. A step of 0 just tidies what was typed. std::clamp
// requires that low does not exceed high.
int64_t ClampedNumber(const QLineEdit* edit, int64_t step, int64_t low, int64_t high) {
  bool ok = false;
  const int64_t value = edit->text().trimmed().toLongLong(&ok);
  return std::clamp<int64_t>((ok ? value : low) + step, low, high);
}
// An edit with its down and up buttons.
QHBoxLayout* StepperRow(QLineEdit* edit, const std::function<void(int)>& step) {
  auto* layout = new QHBoxLayout;
  layout->addWidget(edit);
  // The direction doubles as the step, so the down button comes first and passes -1.
  for (const int direction : {-1, 1}) {
    auto* button = new QToolButton(edit->parentWidget());
    button->setIcon(edit->style()->standardIcon(direction < 0 ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    // The edit is the connection's context, so the link ends with the edit. The lambda holds its
    // own copy of step, because the caller's function object is a temporary.
    QObject::connect(button, &QToolButton::clicked, edit, [step, direction] { step(direction); });
    layout->addWidget(button);
  }
  layout->addStretch();
  return layout;
}
}  // namespace

// The order matters: Build creates the controls that Fill writes to, and OnChange is set after
// both, so this window gets no change notice while half built. With a null writer the fields stay
// unfilled.
TDiskWriterForm::TDiskWriterForm(TSinkDiskWriter* writer, QWidget* owner) : TOwnDialog(owner), FDiskWriter(writer) {
  SetHelpContext(TSinkDiskWriter::kHelpContext);
  Build();
  Fill();
  ApplyRememberedPlace();
  if (FDiskWriter) FDiskWriter->OnChange = [this](TSinkDiskWriter*) { DiskWriterChanged(); };
  // Removes whatever links btClose already has to this window, leaving CloseClicked as its one
  // handler here. It must stand before the connect, which it would otherwise undo.
  disconnect(btClose, nullptr, this, nullptr);
  connect(btClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
}

TDiskWriterForm::~TDiskWriterForm() {
  // The format keeps its frame for the next window.
  if (FShownOptionFrame) {
    // Without a parent the frame escapes Qt's deletion of child widgets, which would destroy it
    // together with tsExtra.
    FShownOptionFrame->hide();
    FShownOptionFrame->setParent(nullptr);
  }
  // The pointer is null once the writer has gone. Otherwise the callback, which captured this
  // window, is cleared so that a later change cannot call into a destroyed object.
  if (!FDiskWriter) return;
  FDiskWriter->OnChange = nullptr;
  FDiskWriter->DiskWriterFormDestroyed(this);
}

// The row counter advances with the last widget placed on a line, so controls sharing a line use
// the plain value until then. Handlers are connected at the end, when the controls they touch
// exist.
void TDiskWriterForm::Build() {
  pcOptions = new QTabWidget(Content());
  ContentLayout()->addWidget(pcOptions);
  tsMain = new QWidget(pcOptions);
  tsExtra = new QWidget(pcOptions);
  new QVBoxLayout(tsExtra);
  pcOptions->addTab(tsMain, UIString(KXID_GENERAL));
  pcOptions->addTab(tsExtra, QString());
  auto* grid = new QGridLayout(tsMain);
  QWidget* parent = tsMain;
  int row = 0;
  lblStopped = new QLabel(parent);
  lblStopped->setWordWrap(true);
  lblStopped->setStyleSheet(QStringLiteral("color: #c00000;"));
  lblStopped->hide();
  grid->addWidget(lblStopped, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(KXID_FILE_NAME_START), parent), row++, 0, 1, 3);
  edtFileName = new QLineEdit(parent);
  btSelectFile = new QToolButton(parent);
  btSelectFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  btnShowFolder = new QToolButton(parent);
  btnShowFolder->setIcon(GlyphFolder());
  btnShowFolder->setToolTip(UIString(KXID_SHOW_FOLDER));
  btnShowFolder->setEnabled(false);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(edtFileName);
  nameRow->addWidget(btSelectFile);
  grid->addLayout(nameRow, row++, 0, 1, 3);
  chkSerialNumber = new QCheckBox(parent);
  chkUseTemporaryFile = new QCheckBox(parent);
  chkDateTime = new QCheckBox(parent);
  grid->addWidget(chkSerialNumber, row, 0);
  grid->addWidget(chkUseTemporaryFile, row++, 1);
  grid->addWidget(chkDateTime, row, 0);
  grid->addWidget(btnShowFolder, row++, 2, Qt::AlignRight);
  lblExample = new QLabel(parent);
  lblExample2 = new QLabel(parent);
  grid->addWidget(lblExample, row++, 0, 1, 3);
  grid->addWidget(lblExample2, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(KXID_FORMAT), parent), row++, 0);
  cbFormat = new QComboBox(parent);
  grid->addWidget(cbFormat, row++, 0, 1, 3);
  chkAllSources = new QCheckBox(parent);
  chkAllStreams = new QCheckBox(parent);
  grid->addWidget(chkAllSources, row++, 0, 1, 3);
  grid->addWidget(chkAllStreams, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(KXID_FILE_SIZE_LIMIT), parent), row++, 0);
  cbLimitFileSizeTo = new QComboBox(parent);
  cbLimitFileSizeTo->setEditable(true);
  grid->addWidget(cbLimitFileSizeTo, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(KXID_STORE_ONE_OF_N), parent), row, 0);
  seStoreOneOfEvery = new QLineEdit(parent);
  auto* btCloseFiles = new QPushButton(UIString(KXID_CLOSE_FILES), parent);
  grid->addLayout(StepperRow(seStoreOneOfEvery, [this](int step) { StepStoreOneOfN(step); }), row, 1);
  grid->addWidget(btCloseFiles, row++, 2);
  grid->addWidget(new QLabel(UIString(KXID_STORE_MAXIMUM), parent), row, 0);
  seStoreMax = new QLineEdit(parent);
  auto* btnResetStoreMax = new QPushButton(UIString(KXID_RESET_STORED_MAXIMUM), parent);
  grid->addLayout(StepperRow(seStoreMax, [this](int step) { StepStoreMax(step); }), row, 1);
  grid->addWidget(btnResetStoreMax, row++, 2);
  chkDeleteOnMaxStored = new QCheckBox(UIString(KXID_DELETE_WHEN_THE_MAXIMUM_IS), parent);
  grid->addWidget(chkDeleteOnMaxStored, row++, 0, 1, 3);
  // Typing alone changes nothing in the writer: the filter sends Enter and focus loss from these
  // fields to the matching Apply method.
  for (QLineEdit* edit : {edtFileName, seStoreOneOfEvery, seStoreMax}) edit->installEventFilter(this);
  cbLimitFileSizeTo->installEventFilter(this);

  // textChanged also fires for text set by code, so the examples follow SetFileName as well as
  // typing.
  connect(edtFileName, &QLineEdit::textChanged, this, [this] { UpdateExamples(); });
  connect(btSelectFile, &QToolButton::clicked, this, [this] { SelectFile(); });
  connect(btnShowFolder, &QToolButton::clicked, this, [this] {
    // Opens the folder of the base name the writer holds, which can differ from text in the edit
    // that is not applied yet.
    if (FDiskWriter && FDiskWriter->BaseFileNameValid())
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FDiskWriter->BaseFileName()).absolutePath()));
  });
  BindItemActions();
  connect(chkDeleteOnMaxStored, &QCheckBox::toggled, this, [this](bool on) {
    // Fill changes this box through setChecked, which also emits toggled; without the FFilling
    // test a refresh would write the value back to the writer.
    if (!FFilling && FDiskWriter) FDiskWriter->SetDeleteOnMaxStored(on);
  });
  // activated reports the user's choices but not setCurrentIndex, so Fill can rebuild this list
  // without setting the format again. Fill follows because the options tab and the example names
  // depend on the format.
  connect(cbFormat, &QComboBox::activated, this, [this](int index) {
    if (FDiskWriter) FDiskWriter->SetFormatIndex(index);
    Fill();
  });
  connect(btCloseFiles, &QPushButton::clicked, this, [this] {
    if (FDiskWriter) FDiskWriter->CloseFiles();
  });
  connect(btnResetStoreMax, &QPushButton::clicked, this, [this] {
    if (FDiskWriter) FDiskWriter->StoreMaxReset();
  });
}

void TDiskWriterForm::Fill() {
  if (!FDiskWriter) return;
  // While this is set, DiskWriterChanged ignores notices and the delete box does not write back,
  // so a refresh cannot start itself again.
  FFilling = true;
  const QString caption = FDiskWriter->GetName(1, TNameFlags(nfAliasIfAvailable | nfShort));
  const bool stopped = !FDiskWriter->StopReason().isEmpty();
  setWindowTitle(stopped ? caption + QStringLiteral(" \u2013 ") + UIString(KXID_STOPPED) : caption);
  lblStopped->setText(FDiskWriter->StopText());
  lblStopped->setVisible(stopped);
  cbFormat->clear();
  // Entries are added in format order with none left out, so a combo index is also a format index
  // and the activated handler can pass it on unchanged.
  for (int32_t i = 0; i < FDiskWriter->FormatCount(); ++i) cbFormat->addItem(FDiskWriter->FormatClass(i).Format());
  cbFormat->setCurrentIndex(FDiskWriter->FormatIndex());
  FillFileSizeLimits();
  seStoreOneOfEvery->setText(QString::number(FDiskWriter->StoreOneOfN()));
  seStoreMax->setText(QString::number(FDiskWriter->StoreMax()));
  chkDeleteOnMaxStored->setChecked(FDiskWriter->DeleteOnMaxStored());
  // Filled only while empty: Fill runs on writer changes of other kinds too, and overwriting here
  // would discard a name that is typed but not yet applied.
  if (edtFileName->text().isEmpty()) SetFileName(FDiskWriter->BaseFileName());
  btnShowFolder->setEnabled(FDiskWriter->BaseFileNameValid());
  FFilling = false;
  ShowOptionsFrame();
  UpdateExamples();
}

// Frames belong to their formats, so the old one is hidden and detached, not deleted. If the frame
// is the one already shown, it is left alone and InitializeOptionsFrame does not run again.
void TDiskWriterForm::ShowOptionsFrame() {
  TCustomStreamFormat* format = FDiskWriter ? FDiskWriter->StreamFormat() : nullptr;
  QWidget* frame = format ? format->OptionFrame() : nullptr;
  // A negative format index must not reach FormatClass; the tab text is empty in that case.
  pcOptions->setTabText(pcOptions->indexOf(tsExtra), FDiskWriter && FDiskWriter->FormatIndex() >= 0
                                                         ? FDiskWriter->FormatClass(FDiskWriter->FormatIndex()).Format()
                                                         : QString());
  if (frame != FShownOptionFrame) {
    if (FShownOptionFrame) {
      FShownOptionFrame->hide();
      FShownOptionFrame->setParent(nullptr);
    }
    FShownOptionFrame = frame;
    if (frame) {
      tsExtra->layout()->addWidget(frame);
      frame->show();
      format->InitializeOptionsFrame();
    }
  }
  pcOptions->setTabVisible(pcOptions->indexOf(tsExtra), frame != nullptr);
}

void TDiskWriterForm::ApplyRememberedPlace() {
  if (!FDiskWriter) return;
  SetAlwaysOnTop(FDiskWriter->ControlWindowAlwaysOnTop());
  const QRect remembered = FDiskWriter->ControlWindowLocation();
  // An empty rectangle gives no usable place, so the window keeps its default geometry.
  if (remembered.isEmpty()) return;
  // QRect's right and bottom name the last pixel inside, while this TRect holds the edge one past
  // it. A window at left 100 with width 400 has right() 499, goes in as 500 and comes back as 499,
  // so the round trip does not shrink it.
  TRect r{remembered.left(), remembered.top(), remembered.right() + 1, remembered.bottom() + 1};
  EnsureRectOnDesktop(r);
  setGeometry(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
}

void TDiskWriterForm::SelectFile() {
  if (!FDiskWriter) return;
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QString extension = FDiskWriter->StreamFormat() ? FDiskWriter->StreamFormat()->Extension() : QString();
  dialog.setDefaultSuffix(extension);
  dialog.selectFile(FileName());
  // Cancelling leaves both the edit and the writer as they were.
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  // Cuts the last suffix together with its dot: "/data/run.csv" has 13 characters and a suffix of
  // 3, so 13 - 3 - 1 = 9 remain, "/data/run".
  SetFileName(chosen.suffix().isEmpty()
                  ? chosen.filePath()
                  : chosen.filePath().left(chosen.filePath().size() - chosen.suffix().size() - 1));
  ApplyFileName();
}

void TDiskWriterForm::DiskWriterChanged() {
  if (!FFilling) Fill();
}

// What follows the last dot of the file part counts as the extension, so "run.csv" and "run" both
// yield "run". Text made of blanks yields an empty name, which ApplyFileName and CloseClicked
// treat as no name.
QString TDiskWriterForm::FileName() const {
  const QString text = edtFileName->text().trimmed();
  const QFileInfo info(text);
  return info.suffix().isEmpty() ? text : text.left(text.size() - info.suffix().size() - 1);
}

void TDiskWriterForm::SetFileName(const QString& value) { edtFileName->setText(value); }

// Needs a writer, which UpdateExamples has tested. Unless the format puts all chunks in one file,
// a second name with chunk argument 1 instead of 0 is added, and the dots show that the series
// goes on.
QString TDiskWriterForm::ExampleList(const QString& name, int32_t source) const {
  const bool allChunks = FDiskWriter->StreamFormat() && FDiskWriter->StreamFormat()->AllChunksInOne();
  QStringList names{FDiskWriter->GenerateFileName(name, 0, source, 0, 0)};
  if (!allChunks) names << FDiskWriter->GenerateFileName(name, 0, source, 1, 0);
  return names.join(QStringLiteral(", ")) + (allChunks ? QString() : QStringLiteral(" ..."));
}

void TDiskWriterForm::UpdateExamples() {
  if (!FDiskWriter || !lblExample) return;
  // The examples show the bare file name, without its folder.
  const QString name = QFileInfo(FileName()).fileName();
  if (FDiskWriter->StreamFormat() && FDiskWriter->StreamFormat()->AllSourcesInOne()) {
    lblExample->setText(UIString(KXID_EXAMPLE) + QStringLiteral(": ") + ExampleList(name, 1));
    // Cleared so that no line remains from a format that used one file per source.
    lblExample2->clear();
  } else {
    lblExample->setText(UIString(KXID_SIGNAL_SOURCE) + QStringLiteral(" 1: ") + ExampleList(name, 1));
    lblExample2->setText(UIString(KXID_SIGNAL_SOURCE) + QStringLiteral(" 2: ") + ExampleList(name, 2));
  }
}

void TDiskWriterForm::ApplyFileName() {
  if (FApplyingFileName) return;
  // The rollback resets the flag on return and on an exception alike; if it stayed set, later
  // names would be ignored.
  const QScopedValueRollback applying(FApplyingFileName, true);
  // An empty edit is not sent, so the writer keeps its former base name.
  if (FDiskWriter && !FileName().isEmpty()) FDiskWriter->SetBaseFileNameCheck(FileName(), true);
  if (FDiskWriter) btnShowFolder->setEnabled(FDiskWriter->BaseFileNameValid());
}

// Looks an item up by its published name. The result is null without a writer, without its item
// list or when no item has that name, so callers must test it.
ComPtr<IKxProperty> TDiskWriterForm::WriterProperty(const char* name) const {
  TKxInterfaceItemListObjectForward* items = FDiskWriter ? FDiskWriter->InterfaceItems() : nullptr;
  const ComPtr<IKxInterfaceItem> item = items ? items->InterfaceItemOf(QString::fromLatin1(name)) : nullptr;
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

void TDiskWriterForm::BindItemActions() {
  // The boxes show and change the writer's items; the box's own click is not passed on twice.
  const auto bind = [](QCheckBox* box, TKxPropertyAction* action) {
    // A box whose item was not found stays unlinked.
    if (action) new TKXCheckBoxActionLink(box, action);
  };
  const auto boolean = [this](const char* name) -> TKxPropertyAction* {
    const ComPtr<IKxProperty> property = WriterProperty(name);
    return property ? TKxInterfaceItemAction::CreateFor<TKxPropertyActionBoolean>(this, property.get()) : nullptr;
  };
  // FileNameOptions is one set-valued property shared by two boxes, so each box gets an action for
  // its own option bit instead of for the whole property.
  const auto element = [this](TFileNameOption option) -> TKxPropertyAction* {
    const ComPtr<IKxProperty> property = WriterProperty("FileNameOptions");
    return property ? TKxPropertyValueAction::CreateForValue<TKxPropertyActionSetItem>(
                          this, property.get(), uint32_t(FileNameOptionBit(option)))
                    : nullptr;
  };
  bind(chkSerialNumber, element(fnoNumber));
  bind(chkDateTime, element(fnoDateTime));
  bind(chkUseTemporaryFile, boolean("UseTemporaryFile"));
  bind(chkAllSources, boolean("AllSourcesInOne"));
  bind(chkAllStreams, boolean("AllChunksInOne"));
}

void TDiskWriterForm::FillFileSizeLimits() {
  const ComPtr<IKxProperty> limit = WriterProperty("UserFileSizeLimit");
  cbLimitFileSizeTo->clear();
  if (!limit) return;
  const TKxPropertyUIValues presets(limit.get());
  int current = -1;
  for (int32_t i = 0; i < presets.Count(); ++i) {
    const TKxPropertyUISubValue& preset = presets.Items(i);
    if (VarIsEmpty(preset.Value())) continue;
    // The index is the combo's count before adding, not i, because presets without a value are
    // skipped. If the second of three presets is empty and the third is checked, current becomes
    // 1, not 2.
    if (preset.Checked()) current = cbLimitFileSizeTo->count();
    cbLimitFileSizeTo->addItem(preset.Caption(), preset.Value());
  }
  cbLimitFileSizeTo->setMaxVisibleItems(std::max(1, cbLimitFileSizeTo->count()));
  cbLimitFileSizeTo->setCurrentIndex(current);
  // Must come last, since setCurrentIndex replaces the edit text. With no preset checked the index
  // is -1 and this text still shows the limit in force.
  cbLimitFileSizeTo->setEditText(PropertyToUIString(limit.get(), 0));
}

void TDiskWriterForm::ApplyFileSizeLimit() {
  const ComPtr<IKxProperty> limit = WriterProperty("UserFileSizeLimit");
  if (!limit) return;
  // A chosen entry counts only while the text is still its caption; anything else was typed.
  const int index = cbLimitFileSizeTo->currentIndex();
  const QString text = cbLimitFileSizeTo->currentText();
  if (index >= 0 && cbLimitFileSizeTo->itemText(index) == text)
    limit->SetValue(cbLimitFileSizeTo->itemData(index));
  else
    SetPropertyFromUIString(limit.get(), text.trimmed());
  // Shows the limit as the writer now holds it, in place of the text as typed. An exception from
  // either setter skips this and is reported by eventFilter.
  Fill();
}

void TDiskWriterForm::StepStoreOneOfN(int step) {
  // The clamped number goes back into the edit first and the writer is given that same text, so
  // the two agree and the conversion starts from a value of at least 1.
  seStoreOneOfEvery->setText(QString::number(ClampedNumber(seStoreOneOfEvery, step, 1, TSinkDiskWriter::kStoreLimit)));
  if (FDiskWriter) FDiskWriter->SetStoreOneOfN(uint32_t(seStoreOneOfEvery->text().toLongLong()));
}

// A step of 0 clamps and applies the typed value without moving it.
void TDiskWriterForm::ApplyStoreOneOfN() { StepStoreOneOfN(0); }

void TDiskWriterForm::StepStoreMax(int step) {
  // Unlike the thinning value, the maximum may be 0, which is also what unreadable text becomes
  // when step is 0.
  seStoreMax->setText(QString::number(ClampedNumber(seStoreMax, step, 0, TSinkDiskWriter::kStoreLimit)));
  if (FDiskWriter) FDiskWriter->SetStoreMax(uint32_t(seStoreMax->text().toLongLong()));
}

void TDiskWriterForm::ApplyStoreMax() { StepStoreMax(0); }

void TDiskWriterForm::CloseClicked() {
  if (!isModal()) {
    close();
    return;
  }
  if (!FileName().isEmpty()) {
    // A refused name leaves the window open for another try.
    if (FDiskWriter && FDiskWriter->SetBaseFileNameCheck(FileName(), true)) accept();
    return;
  }
  // OK returns to the window to enter a name; Cancel ends it as rejected.
  if (MessageDlgIDs({KXID_ENTER_A_VALUE}, TMessageKind::Error, Buttons({mbOK, mbCancel})) == ButtonResult(mbCancel))
    reject();
}

bool TDiskWriterForm::eventFilter(QObject* watched, QEvent* event) {
  // Applying a value can throw, and an exception must not pass through Qt's event dispatch, so it
  // is shown here.
  try {
    const bool enter = event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (enter || event->type() == QEvent::FocusOut) {
      if (watched == edtFileName) ApplyFileName();
      if (watched == seStoreOneOfEvery) ApplyStoreOneOfN();
      if (watched == seStoreMax) ApplyStoreMax();
      if (watched == cbLimitFileSizeTo) ApplyFileSizeLimit();
      // Enter is consumed, as the dialog would otherwise take it as a press of its default button.
      // Focus loss goes on, because the edit itself must still handle it.
      if (enter) return true;
    }
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
  return TOwnDialog::eventFilter(watched, event);
}

void InstallDiskWriterForm() {
  // The modal window lives on the stack, so it is gone, and its destructor has informed the
  // writer, by the time the runner returns.
  TSinkDiskWriter::ModalControlWindowRunner() = [](TSinkDiskWriter* writer) {
    TDiskWriterForm form(writer);
    form.setModal(true);
    DialogPresenter().ExecuteDialog(form);
  };
  TSinkDiskWriter::ControlWindowRunner() = [](TSinkDiskWriter* writer) -> QObject* {
    auto* form = new TDiskWriterForm(writer);
    // Nothing else here deletes this window: Qt does so on closing, and the destructor then tells
    // the writer, so the returned pointer must not be used after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
  };
}
