#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The object scheme of the side panel with a horizontal and a vertical scroll bar, each shown only
// when the scheme reaches beyond the visible part; the bars move the scheme's origin.

#include <QWidget>

class QScrollBar;
class TObjectScheme;

class TScrollbaredObjectScheme : public QWidget {
  Q_OBJECT

 public:
  explicit TScrollbaredObjectScheme(QWidget* parent = nullptr);

  TObjectScheme* Scheme() const { return FScheme; }
  QScrollBar* HorizontalBar() const { return FScrollbarHorizontal; }
  QScrollBar* VerticalBar() const { return FScrollbarVertical; }

  void UpdateScrollBars();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SchemeRectChanged();
  void ScrollBarChange();

  TObjectScheme* FScheme = nullptr;
  QScrollBar* FScrollbarHorizontal = nullptr;
  QScrollBar* FScrollbarVertical = nullptr;
  bool FScrollbarScrolling = false;  // against re-entry while the bars and the origin follow each other
};
