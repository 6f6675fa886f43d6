#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog for graph images: besides the file and its type it asks for the picture's
// size (six presets or a custom size) and its appearance: the installed appearance page, or the
// graph of the graph area and the appearance scheme. The chosen type and size are remembered in
// the shared INI store's section "ImageSave" when the user confirms.

#include "scheme/graphic_class.h"

#include <QFileDialog>

#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class TDXGraph;
class TDXView;
class TGraphImageAppearancePage;
class TGraphSettings;

class TGraphImageSaveDialog : public QFileDialog {
 public:
  static constexpr int32_t kSizeMin = 100, kSizeMax = 2000, kPresetCount = 6;

  explicit TGraphImageSaveDialog(QWidget* owner);
  ~TGraphImageSaveDialog() override;

  // filter: "<description> (*.<ext>)|*.<ext>"; the types are offered in the order added.
  void AddFileType(TGraphicClass graphicClass, const QString& filter);
  // Lists the area's graphs and selects the one with that number (the first when none has it).
  void SetViewAndGraph(TDXView* view, int32_t graphNumber);
  // Runs the dialog through the dialog presenter; true when a file was chosen.
  bool Execute();

  // Both sides limited to 100 .. 2000; a size that is no preset gets the list's seventh entry.
  void SetImageSize(int32_t width, int32_t height);
  // Asks for a custom size; an entry that is no whole number keeps the size.
  void EditCustomSize();

  // After Execute: the chosen type's class (None for an unknown type), size, graph and scheme.
  TGraphicClass GetGraphicClass() const;
  int32_t GetImageWidth() const;
  int32_t GetImageHeight() const;
  TDXGraph* GetGraph() const;
  // The appearance of the chosen scheme; owned by the dialog.
  const TGraphSettings& GetGraphScheme();
  QString FileName() const;

  QComboBox* SizeBox() const { return FSizeCombo; }
  QPushButton* CustomSizeButton() const { return FCustomSizeButton; }
  // Null while an appearance page stands in their place.
  QComboBox* GraphBox() const { return FGraphs; }
  QComboBox* SchemeBox() const { return FSchemes; }
  TGraphImageAppearancePage* AppearanceFrame() const { return FFrame; }

 private:
  // The file name follows the chosen type's extension.
  void UseExtensionOf(const QString& nameFilter);
  int32_t TypeIndex() const;

  struct TFileType {
    TGraphicClass graphicClass;
    QString nameFilter;
  };
  std::vector<TFileType> FTypes;
  int32_t FStoredTypeIndex = 0;  // from 1; 0 the first type
  QComboBox* FSizeCombo;
  QPushButton* FCustomSizeButton;
  int32_t FCustomWidth = 0, FCustomHeight = 0;
  TGraphImageAppearancePage* FFrame = nullptr;
  QComboBox* FGraphs = nullptr;
  QComboBox* FSchemes = nullptr;
  TDXView* FView = nullptr;
  std::unique_ptr<TGraphSettings> FScheme;
};
