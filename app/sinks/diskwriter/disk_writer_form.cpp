#include "sinks/diskwriter/disk_writer_form.h"

#include "coregui/uibase/message_dialogs.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/dialog_presenter.h"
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

namespace {
constexpr uint32_t kTextFileNameStart = 1049007, kTextFormat = 1049130, kTextFileSizeLimit = 1049133,
                   kTextStoreOneOfN = 1049277, kTextStoreMax = 1050176, kTextDeleteOnMax = 1050177,
                   kTextResetStoreMax = 1050175, kTextCloseFiles = 1049126, kTextShowFolder = 1050202,
                   kTextUseTemporaryFile = 1050178, kTextAllSources = 1049127, kTextAllChunks = 1049128,
                   kTextExample = 1048953, kTextSignalSource = 1048637, kTextEnterAValue = 1049122,
                   kTextNoLimit = 1049464, kTextNumber = 1048670, kTextTime = 1049176, kTextMain = 1049069;
constexpr int32_t kHelpContext = 678;
constexpr int64_t kStoreLimit = 1000000;

QString Caption(uint32_t id) { return UIString(id) + QLatin1Char(':'); }

int64_t ClampedNumber(const QLineEdit* edit, int64_t step, int64_t low, int64_t high) {
  bool ok = false;
  const int64_t value = edit->text().trimmed().toLongLong(&ok);
  return std::clamp<int64_t>((ok ? value : low) + step, low, high);
}
}  // namespace

TDiskWriterForm::TDiskWriterForm(TSinkDiskWriter* writer, QWidget* owner) : TOwnDialog(owner), FDiskWriter(writer) {
  SetHelpContext(kHelpContext);
  Build();
  Fill();
  ApplyRememberedPlace();
  if (FDiskWriter) FDiskWriter->OnChange = [this](TSinkDiskWriter*) { DiskWriterChanged(); };
  disconnect(btClose, nullptr, this, nullptr);
  connect(btClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
}

TDiskWriterForm::~TDiskWriterForm() {
  // The format keeps its frame for the next window.
  if (FShownOptionFrame) {
    FShownOptionFrame->hide();
    FShownOptionFrame->setParent(nullptr);
  }
  if (!FDiskWriter) return;
  FDiskWriter->OnChange = nullptr;
  FDiskWriter->DiskWriterFormDestroyed(this);
}

void TDiskWriterForm::Build() {
  pcOptions = new QTabWidget(Content());
  ContentLayout()->addWidget(pcOptions);
  tsMain = new QWidget(pcOptions);
  tsExtra = new QWidget(pcOptions);
  new QVBoxLayout(tsExtra);
  pcOptions->addTab(tsMain, UIString(kTextMain));
  pcOptions->addTab(tsExtra, QString());
  auto* grid = new QGridLayout(tsMain);
  QWidget* parent = tsMain;
  int row = 0;
  grid->addWidget(new QLabel(Caption(kTextFileNameStart), parent), row++, 0, 1, 3);
  edtFileName = new QLineEdit(parent);
  btSelectFile = new QToolButton(parent);
  btSelectFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  auto* btnShowFolder = new QPushButton(UIString(kTextShowFolder), parent);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(edtFileName);
  nameRow->addWidget(btSelectFile);
  grid->addLayout(nameRow, row, 0, 1, 2);
  grid->addWidget(btnShowFolder, row++, 2);
  chkSerialNumber = new QCheckBox(UIString(kTextNumber), parent);
  chkUseTemporaryFile = new QCheckBox(UIString(kTextUseTemporaryFile), parent);
  chkDateTime = new QCheckBox(UIString(kTextTime), parent);
  grid->addWidget(chkSerialNumber, row, 0);
  grid->addWidget(chkUseTemporaryFile, row++, 1);
  grid->addWidget(chkDateTime, row++, 0);
  lblExample = new QLabel(parent);
  lblExample2 = new QLabel(parent);
  grid->addWidget(lblExample, row++, 0, 1, 3);
  grid->addWidget(lblExample2, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(kTextFormat), parent), row++, 0);
  cbFormat = new QComboBox(parent);
  grid->addWidget(cbFormat, row++, 0, 1, 3);
  chkAllSources = new QCheckBox(UIString(kTextAllSources), parent);
  chkAllStreams = new QCheckBox(UIString(kTextAllChunks), parent);
  grid->addWidget(chkAllSources, row++, 0, 1, 3);
  grid->addWidget(chkAllStreams, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(kTextFileSizeLimit), parent), row++, 0);
  cbLimitFileSizeTo = new QComboBox(parent);
  cbLimitFileSizeTo->setEditable(true);
  grid->addWidget(cbLimitFileSizeTo, row++, 0, 1, 3);
  grid->addWidget(new QLabel(Caption(kTextStoreOneOfN), parent), row, 0);
  seStoreOneOfEvery = new QLineEdit(parent);
  auto* btCloseFiles = new QPushButton(UIString(kTextCloseFiles), parent);
  grid->addWidget(seStoreOneOfEvery, row, 1);
  grid->addWidget(btCloseFiles, row++, 2);
  grid->addWidget(new QLabel(UIString(kTextStoreMax), parent), row, 0);
  seStoreMax = new QLineEdit(parent);
  auto* btnResetStoreMax = new QPushButton(UIString(kTextResetStoreMax), parent);
  grid->addWidget(seStoreMax, row, 1);
  grid->addWidget(btnResetStoreMax, row++, 2);
  chkDeleteOnMaxStored = new QCheckBox(UIString(kTextDeleteOnMax), parent);
  grid->addWidget(chkDeleteOnMaxStored, row++, 0, 1, 3);
  for (QLineEdit* edit : {edtFileName, seStoreOneOfEvery, seStoreMax}) edit->installEventFilter(this);
  cbLimitFileSizeTo->installEventFilter(this);

  connect(edtFileName, &QLineEdit::textChanged, this, [this] { UpdateExamples(); });
  connect(btSelectFile, &QToolButton::clicked, this, [this] { SelectFile(); });
  connect(btnShowFolder, &QPushButton::clicked, this, [this] {
    if (FDiskWriter && FDiskWriter->BaseFileNameValid())
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FDiskWriter->BaseFileName()).absolutePath()));
  });
  const auto option = [this](TFileNameOption o, bool on) {
    if (FFilling || !FDiskWriter) return;
    const TFileNameOptions bit = FileNameOptionBit(o);
    FDiskWriter->SetFileNameOptions(on ? FDiskWriter->FileNameOptions() | bit : FDiskWriter->FileNameOptions() & ~bit);
    Fill();
  };
  connect(chkSerialNumber, &QCheckBox::toggled, this, [option](bool on) { option(fnoNumber, on); });
  connect(chkDateTime, &QCheckBox::toggled, this, [option](bool on) { option(fnoDateTime, on); });
  const auto flag = [this](void (TSinkDiskWriter::*set)(bool)) {
    return [this, set](bool on) {
      if (FFilling || !FDiskWriter) return;
      (FDiskWriter->*set)(on);
      Fill();
    };
  };
  connect(chkUseTemporaryFile, &QCheckBox::toggled, this, flag(&TSinkDiskWriter::SetUseTemporaryFile));
  connect(chkAllSources, &QCheckBox::toggled, this, flag(&TSinkDiskWriter::SetAllSourcesInOne));
  connect(chkAllStreams, &QCheckBox::toggled, this, flag(&TSinkDiskWriter::SetAllChunksInOne));
  connect(chkDeleteOnMaxStored, &QCheckBox::toggled, this, flag(&TSinkDiskWriter::SetDeleteOnMaxStored));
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
  FFilling = true;
  setWindowTitle(FDiskWriter->GetName(1, TNameFlags(nfAliasIfAvailable | nfShort)));
  const TFileNameOptions options = FDiskWriter->FileNameOptions();
  chkSerialNumber->setChecked(options & FileNameOptionBit(fnoNumber));
  chkDateTime->setChecked(options & FileNameOptionBit(fnoDateTime));
  chkUseTemporaryFile->setChecked(FDiskWriter->UseTemporaryFile());
  cbFormat->clear();
  for (int32_t i = 0; i < FDiskWriter->FormatCount(); ++i) cbFormat->addItem(FDiskWriter->FormatClass(i).Format());
  cbFormat->setCurrentIndex(FDiskWriter->FormatIndex());
  TCustomStreamFormat* format = FDiskWriter->StreamFormat();
  chkAllSources->setChecked(FDiskWriter->AllSourcesInOneSetting());
  chkAllSources->setEnabled(format && format->MaxSourcesPerFile() != 1);
  chkAllStreams->setChecked(FDiskWriter->AllChunksInOneSetting());
  chkAllStreams->setEnabled(format && format->MaxChunksPerFile() != 1);
  cbLimitFileSizeTo->clear();
  for (const uint32_t limit : FDiskWriter->UserFileSizeLimits())
    cbLimitFileSizeTo->addItem(limit ? QString::number(limit) + QStringLiteral(" B") : UIString(kTextNoLimit), limit);
  const int64_t current = FDiskWriter->UserFileSizeLimit();
  cbLimitFileSizeTo->setCurrentIndex(cbLimitFileSizeTo->findData(QVariant::fromValue(uint32_t(current))));
  cbLimitFileSizeTo->setEditText(current ? QString::number(current) + QStringLiteral(" B") : UIString(kTextNoLimit));
  seStoreOneOfEvery->setText(QString::number(FDiskWriter->StoreOneOfN()));
  seStoreMax->setText(QString::number(FDiskWriter->StoreMax()));
  chkDeleteOnMaxStored->setChecked(FDiskWriter->DeleteOnMaxStored());
  if (edtFileName->text().isEmpty()) SetFileName(FDiskWriter->BaseFileName());
  FFilling = false;
  ShowOptionsFrame();
  UpdateExamples();
}

void TDiskWriterForm::ShowOptionsFrame() {
  TCustomStreamFormat* format = FDiskWriter ? FDiskWriter->StreamFormat() : nullptr;
  QWidget* frame = format ? format->OptionFrame() : nullptr;
  pcOptions->setTabText(pcOptions->indexOf(tsExtra),
                        FDiskWriter && FDiskWriter->FormatIndex() >= 0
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
  if (remembered.isEmpty()) return;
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
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  SetFileName(chosen.suffix().isEmpty() ? chosen.filePath()
                                        : chosen.filePath().left(chosen.filePath().size() - chosen.suffix().size() - 1));
  ApplyFileName();
}

void TDiskWriterForm::DiskWriterChanged() {
  if (!FFilling) Fill();
}

QString TDiskWriterForm::FileName() const {
  const QString text = edtFileName->text().trimmed();
  const QFileInfo info(text);
  return info.suffix().isEmpty() ? text : text.left(text.size() - info.suffix().size() - 1);
}

void TDiskWriterForm::SetFileName(const QString& value) { edtFileName->setText(value); }

QString TDiskWriterForm::ExampleList(const QString& name, int32_t source) const {
  const bool allChunks = FDiskWriter->StreamFormat() && FDiskWriter->StreamFormat()->AllChunksInOne();
  QStringList names{FDiskWriter->GenerateFileName(name, 0, source, 0, 0)};
  if (!allChunks) names << FDiskWriter->GenerateFileName(name, 0, source, 1, 0);
  return names.join(QStringLiteral(", ")) + (allChunks ? QString() : QStringLiteral(" ..."));
}

void TDiskWriterForm::UpdateExamples() {
  if (!FDiskWriter || !lblExample) return;
  const QString name = QFileInfo(FileName()).fileName();
  if (FDiskWriter->StreamFormat() && FDiskWriter->StreamFormat()->AllSourcesInOne()) {
    lblExample->setText(UIString(kTextExample) + QStringLiteral(": ") + ExampleList(name, 1));
    lblExample2->clear();
  } else {
    lblExample->setText(UIString(kTextSignalSource) + QStringLiteral("1: ") + ExampleList(name, 1));
    lblExample2->setText(UIString(kTextSignalSource) + QStringLiteral("2: ") + ExampleList(name, 2));
  }
}

void TDiskWriterForm::ApplyFileName() {
  if (FDiskWriter && !FileName().isEmpty()) FDiskWriter->SetBaseFileNameCheck(FileName(), true);
}

void TDiskWriterForm::ApplyFileSizeLimit() {
  if (!FDiskWriter) return;
  const QString text = cbLimitFileSizeTo->currentText().trimmed();
  if (text == UIString(kTextNoLimit)) {
    FDiskWriter->SetUserFileSizeLimit(0);
  } else {
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\s*B$")));
    bool ok = false;
    const int64_t value = digits.toLongLong(&ok);
    if (ok) FDiskWriter->SetUserFileSizeLimit(value);
  }
  Fill();
}

void TDiskWriterForm::StepStoreOneOfN(int step) {
  seStoreOneOfEvery->setText(QString::number(ClampedNumber(seStoreOneOfEvery, step, 1, kStoreLimit)));
  if (FDiskWriter) FDiskWriter->SetStoreOneOfN(uint32_t(seStoreOneOfEvery->text().toLongLong()));
}

void TDiskWriterForm::ApplyStoreOneOfN() { StepStoreOneOfN(0); }

void TDiskWriterForm::StepStoreMax(int step) {
  seStoreMax->setText(QString::number(ClampedNumber(seStoreMax, step, 0, kStoreLimit)));
  if (FDiskWriter) FDiskWriter->SetStoreMax(uint32_t(seStoreMax->text().toLongLong()));
}

void TDiskWriterForm::ApplyStoreMax() { StepStoreMax(0); }

void TDiskWriterForm::CloseClicked() {
  if (!isModal()) {
    close();
    return;
  }
  if (!FileName().isEmpty()) {
    if (FDiskWriter && FDiskWriter->SetBaseFileNameCheck(FileName(), true)) accept();
    return;
  }
  if (MessageDlgIDs({kTextEnterAValue}, TMessageKind::Error, Buttons({mbOK, mbCancel})) == ButtonResult(mbCancel))
    reject();
}

bool TDiskWriterForm::eventFilter(QObject* watched, QEvent* event) {
  try {
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (enter || event->type() == QEvent::FocusOut) {
      if (watched == edtFileName) ApplyFileName();
      if (watched == seStoreOneOfEvery) ApplyStoreOneOfN();
      if (watched == seStoreMax) ApplyStoreMax();
      if (watched == cbLimitFileSizeTo) ApplyFileSizeLimit();
      if (enter) return true;
    }
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
  return TOwnDialog::eventFilter(watched, event);
}

void InstallDiskWriterForm() {
  TSinkDiskWriter::ModalControlWindowRunner() = [](TSinkDiskWriter* writer) {
    TDiskWriterForm form(writer);
    form.setModal(true);
    DialogPresenter().ExecuteDialog(form);
  };
  TSinkDiskWriter::ControlWindowRunner() = [](TSinkDiskWriter* writer) -> QObject* {
    auto* form = new TDiskWriterForm(writer);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
  };
}
