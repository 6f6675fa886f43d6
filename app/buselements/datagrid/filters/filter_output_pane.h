#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where Lua filters write: a read-only rich-text pane beside the grid, made on the first write,
// with two tabs that switch between the grid and the pane. Writes go to the pane's own insertion
// point, so a selection the user made survives them.

#include <QObject>

class QBoxLayout;
class QTabBar;
class QTextEdit;
class QWidget;

class TFilterOutputPane : public QObject {
 public:
  // The tabs and the pane go into layout at index, above grid, which the first tab shows.
  TFilterOutputPane(QBoxLayout* layout, int index, QWidget* grid);

  bool Exists() const { return FEdit != nullptr; }
  QTextEdit* Edit() const { return FEdit; }
  QTabBar* Tabs() const { return FTabs; }
  // font empty: the pane's font; color 0x00BBGGRR.
  void Write(const QString& text, const QString& font, bool bold, uint32_t color);
  void Clear();
  // The grid shows again and the pane goes.
  void Remove();

 private:
  void ShowTab(int index);

  QBoxLayout* FLayout;
  int FIndex;
  QWidget* FGrid;
  QTabBar* FTabs;
  QTextEdit* FEdit = nullptr;
  int FInsertionPoint = 0;
};
