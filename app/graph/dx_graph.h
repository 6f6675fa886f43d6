#pragma once
// A graph of the graph view, in the least form the view needs: it lists itself with its view
// while it lives, carries its number and selection, and counts its traces. Painting, scales
// and traces come with the graph's own building.

#include <QWidget>

class TDXView;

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
  virtual void Clear() {}
  virtual void Reset() {}
  virtual void UpdateWindowActions() {}

 protected:
  int32_t FLineCount = 0;

 private:
  TDXView* FView;
  int32_t FNumber = -1;
  bool FSelected = false;
};
