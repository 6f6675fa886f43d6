#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog for chunk files: beside the file list, the chosen file is previewed as a chunk
// tree with its description, and only a chooseable chunk of it (or, where allowed, a legacy
// settings file or a file the caller approves) lets the dialog close.

#include <QFileDialog>
#include <functional>

#include "core/objects/interfaces.h"

class QLabel;
class TIFFStream;
class TIFFTree;
struct TIFFTreeNode;

enum TFileType { ftIFF, ftOldKXS, ftUser };

// Approves a file that is no chunk file; bOK comes in False.
using TCheckFile = std::function<void(const QString& sFileName, bool& bOK)>;

class TIFFOpenDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit TIFFOpenDialog(QWidget* parent = nullptr);
  ~TIFFOpenDialog() override;

  TIFFTree* IFFTree() const { return FTree; }
  QLabel* DescriptionLabel() const { return FDescriptionLabel; }
  // The previewed file; holding it keeps it open after the dialog is gone.
  ComPtr<TIFFStream> IFF() const;
  bool AllowOldKXS() const { return FAllowOldKXS; }
  void SetAllowOldKXS(bool value) { FAllowOldKXS = value; }
  TFileType FileType() const { return FFileType; }
  TCheckFile OnApproveFile;

  // The nodes chosen when the dialog closed; they live as long as the dialog shows the file.
  QList<const TIFFTreeNode*> ChosenNodes;

  // The file the dialog currently points at.
  QString CurrentFileName() const;
  // Shows the current file in the tree unless it is shown already.
  void DoSelectionChange();
  // Whether the current file (and chunk) may be taken; fills ChosenNodes and FileType.
  bool CanClose();

  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Preview(const QString& fileName);
  void ClearPreview();

  TIFFTree* FTree;
  QLabel* FDescriptionLabel;
  ComPtr<TIFFStream> FIFF;
  QString FSavedFilename;
  bool FAllowOldKXS = false;
  TFileType FFileType = ftIFF;
};
