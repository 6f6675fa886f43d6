#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor value window of time, frequency and bin graphs: a tool window around one value
// table. The table fills the measurement list itself; the window adds the tool bars that choose
// the measurements, a context menu on the list, the base information (cursor positions, their
// distance and its inverse), clipboard text, a height that follows the rows, and storage.

#include "coregui/uibase/own_form.h"
#include "core/iff/chunk_item.h"

#include <cstdint>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class TIFFStream;
class TKXAction;
class TObjectRef;
class TValueCollection;

class TCursorWindow : public TOwnForm {
  Q_OBJECT

 public:
  // The table must not be null; the window ends the table when it goes.
  TCursorWindow(QWidget* AOwner, TValueCollection* AValueCollection);
  ~TCursorWindow() override;

  QTreeWidget* ListView() const { return FMeasurementListView; }
  QTreeWidget* CommonListView() const { return FCommonListView; }
  TValueCollection* ValueCollection() const { return FValueCollection; }
  bool ShowBaseInfo() const { return FShowBaseInfo; }
  void SetShowBaseInfo(bool value);
  // Interface of this area; no caller in the program yet.
  TKXAction* ShowBaseInfoAction() const { return FAcShowBaseInfo; }
  QToolBar* ActionToolbar() const { return FActionToolbar; }
  QToolBar* CursorMeasurementsToolbar() const { return FCursorMeasurementsToolbar; }
  QToolBar* MeasurementsToolbar() const { return FMeasurementsToolbar; }
  QMenu* ContextMenu() const { return FPopupMenu; }
  // Detaches the list, forgets the table and closes the window.
  void ReleaseValueCollection();

  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateToolbars();
  void CreateContextMenu();
  void HookValueCollection();
  // Clears every table event this window set and hands the list back.
  void DetachValueCollection();
  void ValueCollectionHiding();
  void SourceConnectionChanged();
  void MinMaxValChanged();
  void DomainChanged();
  void UseSubRangeChanged();
  void ValueCollectionSourceChanged(uint32_t Changes);
  void StdMeasurementsChanged();
  void AllowedStdMeasurementsChanged();
  void MeasurementItemClick(QAction* Item);
  void UpdateBottomPanel();
  void UpdateBaseInfo();
  void UpdateBottomPanelHeight();
  void AdjustHeight(int32_t n = -1);
  void ListView1MouseDown(const QPoint& pos);
  void EnableValueClick(QAction* Sender);
  QList<QAction*> MeasurementItems() const;

  QToolBar* FActionToolbar = nullptr;
  TKXAction* FAcShowBaseInfo = nullptr;
  bool FShowBaseInfo = true;
  QWidget* FDock = nullptr;
  QToolBar* FCursorMeasurementsToolbar = nullptr;
  QToolBar* FMeasurementsToolbar = nullptr;
  QTreeWidget* FMeasurementListView = nullptr;
  QTreeWidget* FCommonListView = nullptr;
  QWidget* FBottomPanel = nullptr;
  TValueCollection* FValueCollection = nullptr;
  TObjectRef* FValueCollectionRef = nullptr;
  QMenu* FPopupMenu = nullptr;
  QAction* miEnableValue = nullptr;
  QAction* miDisableValue = nullptr;
  QAction* miRemoveMeasurement = nullptr;
};
