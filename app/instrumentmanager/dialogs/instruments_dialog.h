#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Instruments dialog: every instrument the application can reach in one tree by location,
// ticked to open and cleared to close on OK; the demo page creates simulated instruments. At
// start-up it is modal and closes itself once the openers opened an arriving instrument; from
// the menu it is modeless.

#include "core/objects/interfaces.h"

#include <QDialog>
#include <QModelIndex>

#include <chrono>
#include <functional>
#include <memory>

class ILibKorvexDeviceLocationServer;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeView;
class TInstrumentTreeModel;
class TKXAction;
class TMessageWindow;
class TPNGImageList;
class TVirtualDeviceList;
class TWindowHandle;
struct TMessage;
struct TInstrumentNode;

class TInstrumentsDialog : public QDialog {
  Q_OBJECT

 public:
  // The message that hands a server the library added to the main thread.
  static constexpr uint32_t kServerAddedMessage = 2372;

  TInstrumentsDialog(QWidget* owner, bool bIsAppStart);
  ~TInstrumentsDialog() override;

  QPushButton* btnOK;
  QPushButton* btnCancel;
  QCheckBox* chkDontShowAgain;
  QCheckBox* chkSearchLocalNetwork;
  QTabWidget* pcInstruments;
  QWidget* tabAvailable;
  QWidget* tabDemo;
  QWidget* tabUpdateFirmware;
  QListWidget* lvDemo;
  QLabel* llDemoTopText;
  QLabel* llDemoLeftText;
  QTimer* tmrUpdate;

  bool IsAppStart() const { return FIsAppStart; }
  TInstrumentTreeModel& Tree() const { return *FTreeModel; }
  QTreeView* TreeView() const { return FDeviceTree; }
  QToolBar* Toolbar() const { return FToolbar; }
  // What OK does; true when the dialog may close.
  bool ApplySelection();
  bool IsNetworkInstrumentOpen();
  void UpdateActions();
  // The popup as it is built for the selection.
  QMenu* DeviceTreePopup();
  TKXAction* Action(const QString& name) const;
  // The WLAN access-point setup is running: servers the library adds get no node meanwhile.
  void SetWiFiMagicSetup(bool value) { FWiFiMagicSetup = value; }
  // Waits while an instrument changes its measuring mode; the thread sleeps unless a test
  // records the wait instead.
  std::function<void(std::chrono::milliseconds)> SettleWait;

  void btnOKClick();
  void btnCancelClick();
  void lvDemoDblClick();
  void llDemoTopTextLinkClick(const QString& link);
  void CreateDemoInstrument(uint32_t productID);

 private:
  void FormCreate();
  void CreateTree();
  void CreateActions();
  void CreateToolbar();
  void CreateDemoPage();
  void FillDemoList();
  void pcInstrumentsChange();
  void chkSearchLocalNetworkClick();
  void chkDontShowAgainClick();
  void tmrUpdateTimer();
  void StartupTimerTimer();
  void lvDemoSelectItem();
  // A ticked access point's node starts its setup; then OK follows the check boxes.
  void DeviceTreeChecked(const QModelIndex& index = {});
  void ShowPage(QWidget* page);
  bool ConnectCheckedServers();
  void WriteDescriptionFile(TInstrumentNode* node);
  intptr_t MessageWindowProc(const TMessage& message);
  std::vector<TInstrumentNode*> SelectedNodes() const;
  // Lists the access points of network instruments the computer's WLAN sees, or only asks its
  // first interface to scan.
  void UpdateWiFiNetworks(bool scan);
  // Takes the computer onto the access point, connects the instrument's server there and either
  // uses the instrument through it or gives the instrument the computer's own network.
  void SetupInstrumentOverAccessPoint(TInstrumentNode* node);

  void RefreshExecute();
  void InfoExecute();
  void CombineExecute();
  void SeparateExecute();
  void AddNetworkLocationClick(bool fromUser);
  void ConnectExecute();
  void DisconnectExecute();
  void SetupWiFiExecute();
  void EditExecute();
  void DeleteExecute();
  void StandaloneModeExecute();
  void InstrumentModeExecute();

  bool FCloseUnusedDevices;
  bool FIsAppStart;
  QTimer* FTimer = nullptr;
  TPNGImageList* FToolImages = nullptr;
  TVirtualDeviceList* FDeviceList = nullptr;
  QTreeView* FDeviceTree = nullptr;
  TInstrumentTreeModel* FTreeModel = nullptr;
  QToolBar* FToolbar = nullptr;
  QMenu* FPopup = nullptr;
  int32_t FForceWifiScanCounter = 0;
  bool FWiFiMagicSetup = false;
  std::unique_ptr<TMessageWindow> FMessageWindow;
  // The server-added callback's data; freed only after the callback is cleared.
  std::unique_ptr<TWindowHandle> FMessageWindowsHandle;
};
