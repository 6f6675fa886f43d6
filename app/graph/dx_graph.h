#pragma once
// A graph of the graph view, in the least form the view needs: it lists itself with its view
// while it lives, carries its number and selection, and counts its traces. Painting, scales
// and traces come with the graph's own building.

#include <QWidget>

#include <memory>

class TCommentSettings;
class TDXView;
class TGraphSettings;
class TGrid;
class TScaleSettings;

// The base of every control the view holds as a graph: content first, overlays after it.
class TDXViewChild : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // Repaints the overlays unless a content paint is running (it paints them at its end).
  void UpdateOverlays();

 protected:
  virtual void PaintOverlays() {}
  virtual void PaintContent() {}
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool FHoldPaintOverlays = false;
};

class TDXGraph : public TDXViewChild {
  Q_OBJECT

 public:
  explicit TDXGraph(TDXView* view);
  ~TDXGraph() override;

  TDXView* View() const { return FView; }
  // The list index; the graph shows it plus one.
  int32_t Number() const { return FNumber; }
  void SetNumber(int32_t number) { FNumber = number; }
  bool Selected() const { return FSelected; }
  // Selecting deselects the view's previously selected graph.
  void SetSelected(bool selected);
  int32_t LineCount() const { return FLineCount; }
  TGrid& Grid() const { return *FGrid; }
  TGraphSettings& Settings() const { return *FSettings; }
  // Drops the back buffer and repaints; counted so that tests see each redraw request.
  void InvalidateAll();
  int32_t InvalidateCount() const { return FInvalidateCount; }
  void SmoothDrawingChanged(bool smooth);
  // Hand the settings to the graph's scales and comments; the graph has none of either yet.
  void ApplyScaleSettings(const TScaleSettings&) {}
  void ApplyCommentSettings(const TCommentSettings&) {}
  virtual void Clear() {}
  virtual void Reset() {}
  virtual void UpdateWindowActions() {}

 protected:
  int32_t FLineCount = 0;

 private:
  TDXView* FView;
  std::unique_ptr<TGrid> FGrid;
  std::unique_ptr<TGraphSettings> FSettings;
  int32_t FInvalidateCount = 0;
  int32_t FNumber = -1;
  bool FSelected = false;
};
