#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The WLAN a network instrument joins: the instrument scans, reports the access point it is
// connected to and joins or leaves a network on request. Refreshed every 1.5 s; closes itself
// when the instrument's server goes or leaves the connected state.

#include "core/objects/interfaces.h"

#include <QDialog>

class ILibKorvexDeviceLocationServer;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class TSetupWifiDialog : public QDialog {
  Q_OBJECT

 public:
  // The list's columns; the last two are hidden keys of the other access points.
  enum TColumn { colSSID, colBars, colBand, colSecurity, colKey, colSeen, colCount };

  TSetupWifiDialog(QWidget* owner, ILibKorvexDeviceLocationServer* server);
  ~TSetupWifiDialog() override;

  QPushButton* btnClose;
  QTreeWidget* lvAPs;
  QTimer* tmrUpdate;

  // The group of the connected access point (0) and that of the others (1).
  QTreeWidgetItem* Group(int index) const;
  uint32_t Handle() const { return FHandle; }
  void UpdateAll();
  void lvAPsDblClick();

 private:
  void UpdateActiveAccessPoint();
  void UpdateAccessPoints();
  void DoServerRemoved(IInterface* sender);
  void DoServerStatusChanged(IInterface* sender);
  void ServerGone();

  ComPtr<ILibKorvexDeviceLocationServer> FServer;
  uint32_t FHandle = 0;
  QString FActiveBSSID;
};
