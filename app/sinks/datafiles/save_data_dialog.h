#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interactive save of object data: a save dialog listing every format that can save the
// objects (or one file per object, marked in its type text), with the chosen format's options
// frame at its right, options remembered per format, and a message naming the file when a save
// fails.

#include "signals/signal_list_routines.h"

#include <QFileDialog>

#include <functional>

class TDataFileFormats;
class TMemIniFile;

class TSaveDataDialog : public QFileDialog {
 public:
  TSaveDataDialog();
  // The container at the right in which the options frames are shown.
  QWidget* Extension() const { return FExtension; }
  // 0-based position of the chosen file type.
  int FilterIndex() const;
  void SetFilterIndex(int index);

 private:
  QWidget* FExtension;
};

// Shows the dialog; true when the user chose a file. Tests install one that sets the file name
// and type and answers at once. Without one the dialog goes to the dialog presenter.
using TSaveDataDialogPresenter = std::function<bool(TSaveDataDialog& dialog)>;
TSaveDataDialogPresenter SetSaveDataDialogPresenter(TSaveDataDialogPresenter presenter);

bool ExecuteSaveDialog(TDataFileFormats& formats, const TInterfaceList& objects, const QString& fileName,
                       TMemIniFile& options);
