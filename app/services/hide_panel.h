#pragma once
// The collapsible side panel: minimised it keeps only a narrow bar, maximised it takes its
// width again. The owner lays out its contents and follows the two events. In a splitter the
// panel's slot follows it, and the user may resize the maximised panel there.

#include <QWidget>

#include <functional>

class THidePanel : public QWidget {
  Q_OBJECT

 public:
  explicit THidePanel(QWidget* parent = nullptr);

  bool Minimized() const { return FMinimized; }
  // Fires OnMinimize or OnMaximize when the state changes.
  void SetMinimized(bool value);
  int32_t MinimizedSize() const { return FMinimizedSize; }
  void SetMinimizedSize(int32_t value);
  // The width the panel takes again when it is maximised; while it is maximised and shown, its
  // current width.
  int32_t ExpandedWidth() const;
  void SetExpandedWidth(int32_t value);
  int32_t BarPosition() const { return FBarPosition; }
  void SetBarPosition(int32_t value) { FBarPosition = value; }

  std::function<void(THidePanel* sender)> OnMinimize, OnMaximize;

 private:
  void ApplyWidth();

  bool FMinimized = false;
  int32_t FMinimizedSize = 10;
  int32_t FExpandedWidth = 200;
  int32_t FBarPosition = 0;
};
