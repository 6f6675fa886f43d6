#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware update page of the Instruments dialog: shown while an instrument in update mode is
// attached; the user chooses a raw image or a firmware package and starts the update, the bar
// follows the download, and the end is reported.

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TKxDfu;

// The bar's position for a fraction of the download: rounded to the nearest, halves to even.
int FirmwareBarPosition(int maximum, double progress);

class TFirmwarePage : public QWidget {
 public:
  TFirmwarePage();
  ~TFirmwarePage() override;

  // Hides the page's tab among the dialog's pages and starts the updater, which shows the tab
  // at once when an update device is attached already.
  void Start(QTabWidget* pages, QWidget* availablePage, QWidget* demoPage);

  QPushButton* btnFile;
  QPushButton* btnUpdate;
  QProgressBar* prbUpdate;
  QLabel* llUpdateText1;
  QLabel* llUpdateText2;
  QLabel* llUpdateTopText;

  const QString& ImageFileName() const { return FImageFileName; }
  TKxDfu* Updater() const { return FFimwareUpdater.get(); }

  void btnFileClick();
  void btnUpdateClick();

 private:
  void FirmwareDeviceArrived();
  void FirmwareDeviceRemoved();
  void FirmwareProgress();
  void FirmwareUpdateReady();
  void SetTabShown(bool shown);

  QTabWidget* FPages = nullptr;
  QWidget* FAvailablePage = nullptr;
  QWidget* FDemoPage = nullptr;
  QString FImageFileName;
  std::unique_ptr<TKxDfu> FFimwareUpdater;
};
