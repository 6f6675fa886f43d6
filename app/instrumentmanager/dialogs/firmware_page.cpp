#include "instrumentmanager/dialogs/firmware_page.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/dialogs/firmware_updater.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString FileLabelText(const QString& fileName) { return UIString(KXID_FILE_MENU) + QStringLiteral(" : ") + fileName; }
}  // namespace

int FirmwareBarPosition(int maximum, double progress) { return int(std::nearbyint(maximum * progress)); }

TFirmwarePage::TFirmwarePage() {
  llUpdateText1 = new QLabel(UIString(KXID_CHOOSE_FIRMWARE_FILE), this);
  llUpdateText2 = new QLabel(UIString(KXID_KEEP_INSTRUMENT_ATTACHED), this);
  llUpdateTopText = new QLabel(FileLabelText(QString()), this);
  for (QLabel* label : {llUpdateText1, llUpdateText2, llUpdateTopText}) label->setWordWrap(true);
  btnFile = new QPushButton(UIString(KXID_FILE_MENU), this);
  btnUpdate = new QPushButton(UIString(KXID_UPDATE_1005B3), this);
  btnUpdate->setEnabled(false);
  prbUpdate = new QProgressBar(this);
  prbUpdate->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(llUpdateText1);
  layout->addWidget(llUpdateText2);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(btnFile);
  fileRow->addWidget(llUpdateTopText, 1);
  layout->addLayout(fileRow);
  layout->addWidget(prbUpdate);
  auto* updateRow = new QHBoxLayout;
  updateRow->addStretch(1);
  updateRow->addWidget(btnUpdate);
  layout->addLayout(updateRow);
  layout->addStretch(1);
  connect(btnFile, &QPushButton::clicked, this, &TFirmwarePage::btnFileClick);
  connect(btnUpdate, &QPushButton::clicked, this, &TFirmwarePage::btnUpdateClick);
}

TFirmwarePage::~TFirmwarePage() = default;

void TFirmwarePage::Start(QTabWidget* pages, QWidget* availablePage, QWidget* demoPage) {
  FPages = pages;
  FAvailablePage = availablePage;
  FDemoPage = demoPage;
  FPages->setTabText(FPages->indexOf(this), UIString(KXID_UPDATE_FIRMWARE));
  SetTabShown(false);
  FFimwareUpdater = std::make_unique<TKxDfu>();
  FFimwareUpdater->SetOnDeviceRemoved([this](TKxDfu*) { FirmwareDeviceRemoved(); });
  FFimwareUpdater->SetOnProgress([this](TKxDfu*) { FirmwareProgress(); });
  FFimwareUpdater->OnUpdateRdy() = [this](TKxDfu*) { FirmwareUpdateReady(); };
  FFimwareUpdater->SetOnDeviceArrived([this](TKxDfu*) { FirmwareDeviceArrived(); });
}

void TFirmwarePage::SetTabShown(bool shown) { FPages->setTabVisible(FPages->indexOf(this), shown); }

void TFirmwarePage::btnFileClick() {
  QFileDialog dialog(this, QString(), QString(), UIString(KXID_FIRMWARE_FILES) + QStringLiteral(" (*.img *.kxf)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty()) {
    FImageFileName = dialog.selectedFiles().constFirst();
    llUpdateTopText->setText(FileLabelText(FImageFileName));
    btnUpdate->setEnabled(true);
  } else {
    btnUpdate->setEnabled(false);
    FImageFileName.clear();
  }
}

void TFirmwarePage::btnUpdateClick() {
  btnUpdate->setEnabled(false);
  if (FFimwareUpdater) FFimwareUpdater->DownloadImage(FImageFileName);
}

void TFirmwarePage::FirmwareDeviceArrived() {
  SetTabShown(true);
  prbUpdate->setValue(0);
  if (!FImageFileName.isEmpty() && QFileInfo::exists(FImageFileName)) btnUpdate->setEnabled(true);
  FPages->setCurrentWidget(this);
}

void TFirmwarePage::FirmwareDeviceRemoved() {
  SetTabShown(false);
  btnUpdate->setEnabled(false);
  FPages->setCurrentWidget(FDemoPage);
}

void TFirmwarePage::FirmwareProgress() {
  prbUpdate->setValue(FirmwareBarPosition(prbUpdate->maximum(), FFimwareUpdater->Progress()));
}

void TFirmwarePage::FirmwareUpdateReady() {
  MessageDlgIDs({KXID_FIRMWARE_UPDATE_COMPLETE, KXID_RECONNECT_THE_INSTRUMENT}, TMessageKind::Information,
                Buttons({mbOK}), 0, {}, false, false, QStringLiteral(" "));
  FPages->setCurrentWidget(FAvailablePage);
  SetTabShown(false);
}
