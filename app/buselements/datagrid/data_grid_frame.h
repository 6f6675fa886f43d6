#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid as a control: its toolbar of commands, the mode selector, the header's sort
// clicks and column menu, copying and exporting, the double click that zooms the selected
// graph onto a row, and its stored settings.

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/source_key.h"
#include "core/iff/chunk_item.h"
#include "objectmodel/items/published_class.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSpinBox;
class QTableView;
class QTimer;
class QToolBar;
class TDataGridModel;
class TIFFStream;
class TKxSpTBXComboBox;
class TPNGImageList;
class IKXObject;
class TDataGridFilter;
class TDataGridFilterPanel;
class TFilterOutputPane;
class TSnippetsForm;
class TFilterTableSplitter;

class TDataGridFrame : public QWidget, public TPublishedObject {
 public:
  explicit TDataGridFrame(QWidget* parent = nullptr);
  ~TDataGridFrame() override;
  // Mode, AutoScroll, Collect and SetGraphCursors, and the commands, for the sink's items.
  const TPublishedClass* PublishedClass() const override;

  TDataGridRows& Rows() { return FRows; }
  QTableView* Tree() const { return FTree; }
  QToolBar* DefToolBar() const { return FDefToolBar; }
  TKxSpTBXComboBox* ModeSelector() const { return FCbMode; }
  // Interface of this area; no caller in the program yet.
  QMenu* HeaderPopup() const { return FHeaderPopup; }
  TDataGridModel* Model() const { return FModel; }
  TDataGridFilter& RowFilter() const { return *FFilter; }
  TDataGridFilterPanel* FilterPanel() const { return FFilterPanel; }
  TFilterOutputPane* FilterOutput() const { return FFilterOutput; }
  // The filter panel is shown and filtering is on; off, every row shows and the output goes.
  bool Filter() const;
  void SetFilter(bool value);
  // Made and filled by the script module on the first request, then shown; raises Exception
  // with the module's error when the filling failed.
  void ShowSnippets();
  TSnippetsForm* SnippetsForm() const { return FSnippetsForm; }
  TFilterTableSplitter* FilterTableSplitter() const { return FFilterTableSplitter; }

  // False when the data set was refused. While a long operation of the grid (adding, filtering,
  // sorting, fitting columns, a Lua script) looks at Escape, which lets events through, data and
  // source changes that arrive wait until it ended, in their order: the operation works on the
  // rows they would change. A data set that waits counts as taken.
  bool Add(const TKXDataPtr& data, uint64_t sourceId);
  void SetSourceName(uint64_t sourceId, const QString& name);
  void SetSourceColor(uint64_t sourceId, uint32_t color);
  void ChangeSourceId(uint64_t oldId, uint64_t newId);
  const QString& BaseUnit() const { return FRows.BaseUnit(); }
  void AddSourceObject(IKXObject* object);
  void RemoveSourceObject(IKXObject* object);

  TDataGridMode Mode() const { return FRows.Mode(); }
  void SetMode(TDataGridMode mode);
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value);
  bool Collect() const { return FRows.Collect(); }
  void SetCollect(bool value);
  bool SetGraphCursors() const { return FSetGraphCursors; }
  void SetSetGraphCursors(bool value);
  // The most rows the grid holds, 0 for no limit (Rows().SetMaxRowCount).
  int64_t MaxRowCount() const { return FRows.MaxRowCount(); }
  void SetMaxRowCount(int64_t count);

  void Reset();
  void Clear();
  void ExportData();
  void CopyToClipboard();
  void AutoSizeColumns();
  void SelectColumns();
  // Zooms the main graph view's selected graph onto a grid row (what a double click does).
  void SetGraphOntoRow(int64_t gridRow);
  int32_t SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }
  void SortBy(int32_t column, bool descending);

  // Sources go in as their keys among keys; a frame without a sink numbers them itself.
  void SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, TSourceKeyNumbers keys = {});
  void LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk);

  std::function<void(const QString& propertyName)> OnPropertyChanged;
  std::function<void()> OnDestroy;

 private:
  QAction* NewAction(uint32_t captionID, int image, std::function<void()> execute, bool checkable = false);
  void BuildToolbar();
  void FillModeSelector();
  void UpdateActions();
  // The limit's box, and the note of the rows the limit removed.
  void UpdateRowLimit();
  void UpdateColumns();
  void UpdateSourceSettings();
  // The header text and, for all rows or the rows in view, the cells; Escape stops it.
  void FitColumns(bool allRows, bool growOnly);
  void HeaderClicked(int section, Qt::MouseButton button, const QPoint& at);
  void ShowError(const QString& text);
  void PlaceSnippetsForm();
  void FilterPass(const std::function<void()>& pass);
  bool AddNow(const TKXDataPtr& data, uint64_t sourceId);
  bool Busy() const;
  // True when the call must wait for the running operation (or for calls that wait already).
  bool Deferred(std::function<void()> call);
  void RunDeferred();
  void ApplyDisplayOrder(const std::vector<int32_t>& order);
  std::vector<int32_t> DisplayOrder() const;
  struct TSelectedCells;
  std::vector<int64_t> SelectedGridRows() const;
  std::vector<int32_t> VisibleColumnsInDisplayOrder() const;

  TDataGridRows FRows;
  std::unique_ptr<TDataGridFilter> FFilter;
  TDataGridFilterPanel* FFilterPanel = nullptr;
  TFilterOutputPane* FFilterOutput = nullptr;
  TFilterTableSplitter* FFilterTableSplitter = nullptr;
  TSnippetsForm* FSnippetsForm = nullptr;
  TDataGridModel* FModel = nullptr;
  QTableView* FTree = nullptr;
  QToolBar* FDefToolBar = nullptr;
  TKxSpTBXComboBox* FCbMode = nullptr;
  QSpinBox* FSeMaxRowCount = nullptr;
  QLabel* FLbDroppedRows = nullptr;
  QAction* FAcDroppedRows = nullptr;  // the note's place in the toolbar
  QMenu* FHeaderPopup = nullptr;
  QMenu* FSourceSettingsMenu = nullptr;
  TPNGImageList* FToolImages = nullptr;
  QAction *FAcReset = nullptr, *FAcClear = nullptr, *FAcExportData = nullptr, *FAcCopyToClipboard = nullptr,
          *FAcAutoSizeColumns = nullptr, *FAcAutoScroll = nullptr, *FAcCollect = nullptr, *FAcSelectColumns = nullptr,
          *FAcSourceSettingsWindow = nullptr, *FAcSetGraphCursors = nullptr, *FAcFilter = nullptr;
  QList<IKXObject*> FSourceObjects;
  bool FAutoScroll = false;
  bool FSetGraphCursors = true;
  int32_t FSortColumn = -1;
  bool FSortDescending = false;
  int FOperationDepth = 0;
  std::deque<std::function<void()>> FDeferred;
  QTimer* FDeferredTimer = nullptr;
};
