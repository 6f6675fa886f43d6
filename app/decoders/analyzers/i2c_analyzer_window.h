#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C analyzer's window: the protocol page and the address list page; a dropped ".ini" file
// is loaded as address list.

#include "decoders/analyzers/analyzer_window.h"
#include "decoders/analyzers/i2c_address_list.h"

class QMimeData;
class QTreeWidget;
class TSinkI2CAnalyzer;

class TI2CAnalyzerWindow : public TAnalyzerWindow {
  Q_OBJECT

 public:
  explicit TI2CAnalyzerWindow(TSinkI2CAnalyzer* ASink);

  const TI2CAddressNames& AddressNames() const { return FNames; }
  void SetAddressNames(const TI2CAddressNames& names);
  // Asks for an address (8 to 1023) and adds it without a name; a duplicate is refused.
  void AddAddress();
  void EditName();
  void DeleteAddress();
  // False (with a message) when the file cannot be read; the list stays as it was then.
  bool LoadAddressNames(const QString& fileName);
  bool SaveAddressNames(const QString& fileName);

  QTreeWidget* AddressList() const { return FList; }
  TKXAction* SwapInputsAction() const { return FAcSwapInputs; }
  TKXAction* CollectDataAction() const { return FAcCollectData; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString DroppedIniFile(const QMimeData* data) const;
  TSinkI2CAnalyzer* FSink;
  QTreeWidget* FList;
  TI2CAddressNames FNames;
  TKXAction* FAcSwapInputs;
  TKXAction* FAcCollectData;
};
