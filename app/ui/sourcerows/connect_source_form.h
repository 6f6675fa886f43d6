#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog that lists every source a sink accepts (channels of the open oscilloscopes,
// then live sources and the outputs of live processing objects) and connects the chosen ones.

#include <QDialog>

#include <memory>

class ISink;
class QListWidget;
class QPushButton;
class TObjectRef;

class TConnectSourceForm : public QDialog {
 public:
  TConnectSourceForm(ISink* ASink, QWidget* AOwner);
  ~TConnectSourceForm() override;

  QListWidget* lvSources;
  QPushButton* btOK;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillList();
  void UpdateOK();
  void btOKClick();
  int32_t FreeInputs() const;

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FSinkRef;
};

// True when the dialog was closed with OK.
bool ConnectSourceDialog(ISink* ASink, QWidget* AOwner);
