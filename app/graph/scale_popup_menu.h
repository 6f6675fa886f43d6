#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of a graph's value axes. Built once with a fixed skeleton of eight items;
// before each popup the clicked scale fills in what depends on its traces and appends its own
// items, and the menu remembers for which scale it did so.

#include <QMenu>

#include <functional>

class QObject;
class TDXGraph;

class TScalePopupMenu : public QMenu {
  Q_OBJECT

 public:
  explicit TScalePopupMenu(QWidget* AOwner = nullptr);

  // The scale the per-trace parts were last built for; null before the first popup.
  QObject* LastPopupComponent() const { return FLastPopupComponent; }
  void SetLastPopupComponent(QObject* value) { FLastPopupComponent = value; }

  QAction* LineVisible() const { return FLineVisible; }
  QAction* LineSettings() const { return FLineSettings; }
  QAction* Arrangement() const { return FArrangement; }
  QAction* ExtractLine() const { return FExtractLine; }
  QAction* DeleteLine() const { return FDeleteLine; }
  QAction* RefLine() const { return FRefLine; }
  QAction* Delete() const { return FDelete; }
  QAction* AxisType() const { return FAxisType; }
  QAction* AxisTypeLinear() const { return FAxisTypeLinear; }
  QAction* AxisTypeLogarithmic() const { return FAxisTypeLogartitmic; }

 private:
  QObject* FLastPopupComponent = nullptr;
  QAction* FLineVisible;
  QAction* FLineSettings;
  QAction* FArrangement;
  QAction* FExtractLine;
  QAction* FDeleteLine;
  QAction* FRefLine;
  QAction* FDelete;
  QAction* FAxisType;
  QAction* FAxisTypeLinear;
  QAction* FAxisTypeLogartitmic;
};

// The graph's scale menu, made on first need and owned by the graph.
TScalePopupMenu& ScalePopupOf(TDXGraph& graph);

// Menu items with children, as the scale popup uses them: an item gets a submenu while it has
// children and is a plain item again once they are removed.
using TMenuClick = std::function<void(QAction* Sender)>;
// The item's tag (its data), 0 when it has none.
int ItemTag(const QAction* item);
void SetItemTag(QAction* item, int tag);
// The item's submenu, made on first need and owned by the item's menu.
QMenu* ItemChildren(QAction* item);
// The actions of the submenu; empty for an item without one.
QList<QAction*> ItemChildActions(const QAction* item);
// Deletes the children and detaches the submenu.
void ClearItemChildren(QAction* item);
// Replaces the item's click handler; null leaves it without one. The handler sees the checked
// state from before the click, as the item does not check itself.
void SetItemClick(QAction* item, TMenuClick handler);
bool HasItemClick(const QAction* item);
// Runs the handler as a click on the item does; false when it has none.
bool ClickItem(QAction* item);
