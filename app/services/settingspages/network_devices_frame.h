#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the network instrument locations: a list of "host[:port]" texts, each
// with whether the application connects to it automatically. The application's list changes
// only when the page is saved (OK).

#include "coregui/uibase/settings_frame.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TNetworkLocations;

class TSetNetworkDevices : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TSetNetworkDevices(QWidget* parent = nullptr);

  // The list the page edits; the application's by default.
  void SetLocations(TNetworkLocations* locations) { FLocations = locations; }

  QTreeWidget* Locations() const { return lvLocations; }
  QAction* AddAction() const { return actAdd; }
  QAction* EditAction() const { return actEdit; }
  QAction* RemoveAction() const { return actRemove; }

  void AddLocation();
  void EditLocation();
  void RemoveLocations();

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  void ShowNetworkLocation(QTreeWidgetItem* row, const QString& location, bool connectAutomatically);
  void SelectionChanged();

  TNetworkLocations* FLocations;
  QTreeWidget* lvLocations;
  QAction* actAdd;
  QAction* actEdit;
  QAction* actRemove;
};
