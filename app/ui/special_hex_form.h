#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog in which the user picks a device's HEX configuration by its ID from a tree
// that also lists, under each configuration, the functions it gives the instrument and each of
// its channels. Only configurations (top-level nodes) can be selected; the caller writes
// SelectedHEXID to the device's special settings when the dialog is confirmed.

#include <QDialog>
#include <QIcon>

#include <cstdint>

#include "core/objects/interfaces.h"

class ISpecialHW;
class ISpecialSettings;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TSpecialHEXForm : public QDialog {
  Q_OBJECT

 public:
  TSpecialHEXForm(QWidget* AOwner, ISpecialHW* ASpecial);
  ~TSpecialHEXForm() override;

  // The ID of the last selected configuration; the device's current one until the user picks.
  uint16_t SelectedHEXID() const { return FSelectedHEXID; }

  QWidget* BottomPanel;
  QPushButton* btOK;
  QPushButton* btCancel;
  QTreeWidget* HEXTree;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void FormResize();
  void BuildTree();
  QTreeWidgetItem* AddConfiguration(uint16_t id, const QString& name, uint16_t current);
  // The part's functions for id under parent; nothing when the part has none.
  void AddFunctions(QTreeWidgetItem* parent, ISpecialSettings* part, uint16_t id);
  void HEXTreeChange();

  ComPtr<ISpecialHW> FSpecial;
  uint16_t FSelectedHEXID = 0;
  QTreeWidgetItem* FSelectedNode = nullptr;  // owned by the tree
  QIcon FHEXImage;
  QIcon FFunctionImage;
};
