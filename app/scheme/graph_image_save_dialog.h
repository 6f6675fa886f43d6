#pragma once
// The save dialog for graph images: besides the file and its type it asks for the picture's
// size, the graph of the graph area and the appearance scheme.

#include "scheme/graphic_class.h"

#include <QFileDialog>

#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QSpinBox;
class TDXGraph;
class TDXView;
class TGraphSettings;

class TGraphImageSaveDialog : public QFileDialog {
 public:
  explicit TGraphImageSaveDialog(QWidget* owner);
  ~TGraphImageSaveDialog() override;

  // filter: "<description> (*.<ext>)|*.<ext>"; the types are offered in the order added.
  void AddFileType(TGraphicClass graphicClass, const QString& filter);
  // Lists the area's graphs and selects the one with that number (the first when none has it).
  void SetViewAndGraph(TDXView* view, int32_t graphNumber);
  // Runs the dialog through the dialog presenter; true when a file was chosen.
  bool Execute();

  // After Execute: the chosen type's class (None for an unknown type), size, graph and scheme.
  TGraphicClass GetGraphicClass() const;
  int32_t GetImageWidth() const;
  int32_t GetImageHeight() const;
  TDXGraph* GetGraph() const;
  // The appearance of the chosen scheme; owned by the dialog.
  const TGraphSettings& GetGraphScheme();
  QString FileName() const;

  QSpinBox* WidthEdit() const { return FWidth; }
  QSpinBox* HeightEdit() const { return FHeight; }
  QComboBox* GraphBox() const { return FGraphs; }
  QComboBox* SchemeBox() const { return FSchemes; }

 private:
  // A name typed without extension takes the chosen type's.
  void UseExtensionOf(const QString& nameFilter);

  struct TFileType {
    TGraphicClass graphicClass;
    QString nameFilter;
  };
  std::vector<TFileType> FTypes;
  QSpinBox* FWidth;
  QSpinBox* FHeight;
  QComboBox* FGraphs;
  QComboBox* FSchemes;
  TDXView* FView = nullptr;
  std::unique_ptr<TGraphSettings> FScheme;
};
