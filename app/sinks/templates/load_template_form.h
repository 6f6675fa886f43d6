#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal window in which the user picks a measurement template: the quick setup index as
// columns of tiles from left to right, a details pane, and a switch to the templates the
// active instrument can run. The path last selected in each folder is kept for the run.

#include "sinks/templates/file_index_item.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class TUserControl;

class TLoadMeasurementTemplateForm : public QDialog {
 public:
  explicit TLoadMeasurementTemplateForm(QWidget* owner = nullptr);
  ~TLoadMeasurementTemplateForm() override;

  // The chosen template; empty while a folder or nothing is selected.
  const QString& Filename() const { return FFilename; }
  bool OnlyShowCompatible() const;
  void SetOnlyShowCompatible(bool value);
  double SplitterPosition() const { return FSplitterPosition; }
  // Clamped to 0..1: the navigation's share of the window's width.
  void SetSplitterPosition(double value);
  // The compatible index while it is chosen and set, else the full one.
  IKXFileIndexItem RootItem() const;
  const IKXFileIndexItem& RootItemAll() const { return FRootItemAll; }
  void SetRootItemAll(IKXFileIndexItem value);
  const IKXFileIndexItem& RootItemCompatible() const { return FRootItemCompatible; }
  void SetRootItemCompatible(IKXFileIndexItem value);

  // Empties the selection path and the columns and builds them again from RootItem.
  void Rebuild();

  QPushButton* btOK;
  QPushButton* btCancel;
  QCheckBox* chkOnlyShowCompatible;
  QCheckBox* chkShowAtStartup;
  QWidget* pnlMain;
  QSplitter* splitter;
  QScrollArea* sbNavigation;
  QScrollArea* sbInfo;
  QLabel* lblTitle;
  QLabel* lblDescription;

  int32_t HelpContext() const;
  // Sizes are designed for 96 pixels per inch; the window starts at the screen's and follows
  // the screen it moves to.
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void ScaleForPPI(int32_t ppi);

  // The tiles of each column, left to right, for callers that walk them.
  std::vector<std::vector<TUserControl*>> Columns() const;
  const std::vector<IKXFileIndexItem>& SelectedItems() const { return FSelectedItems; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TColumn;
  void AddColumn(const IKXFileIndexItem& AItem);
  void RemoveColumnsFrom(size_t first);
  void LayoutColumns();
  void SelectItem(TUserControl* tile);
  void OpenItem(TUserControl* tile);
  void ShowItemDetails(TUserControl* tile);
  void TileKeyDown(TUserControl* tile, int& key);
  bool FindTilePosition(const TUserControl* tile, size_t& column, size_t& row) const;
  void ApplySplitterPosition();
  void PlaceTiles(TColumn& column) const;
  int Scaled(int value) const;
  // Scrolls the navigation by lines with the wheel while the mouse is over it.
  bool NavigationWheel(QWheelEvent* event);
  void MoveOntoDesktop();

  QString FFilename;
  IKXFileIndexItem FRootItemAll;
  IKXFileIndexItem FRootItemCompatible;
  std::vector<IKXFileIndexItem> FSelectedItems;
  double FSplitterPosition = 0.75;
  int32_t FPixelsPerInch;
  bool FFollowsScreen = false;
  QWidget* FColumnsHost;
  std::vector<TColumn*> FColumns;
};

// Forgets the selected entry of every folder (at module end).
void ClearLastSelectedItems();
