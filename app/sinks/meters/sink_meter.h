#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The meter sink: shows chosen standard measurements of each connected source as segment,
// gauge or text displays in a window of its own (or a panel another window embeds), one column
// per source, and logs the values per source while logging runs. The value table it derives
// from computes the values; the meter turns its rows and source columns into displays.

#include <QMenu>
#include <QPointer>

#include <array>
#include <functional>

#include <memory>
#include <optional>
#include <vector>

#include "graph/values/value_collection.h"
#include "sinks/meters/custom_meter_display.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/meter_layout_storage.h"
#include "sinks/meters/meter_log_files.h"
#include "sinks/meters/meter_settings.h"

class QAction;
class QWidget;
class TKXAction;
class TObjectDrag;
class TMeterForm;
class TOwnForm;

class TSinkMeter : public TValueCollection, private IMeterSettingsOwner {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{4AD8C86D-34A7-42FB-B57B-ABFF397F831D}");
  static constexpr const char* kClassName = "TSinkMeter";
  // Input colours of GetInputColor: no displays, or displays of different colours.
  static constexpr TColor kNoInputColor = 0x1FFFFFFF;
  static constexpr TColor kMixedInputColor = TColor(0xFFFFFFFC);

  explicit TSinkMeter(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkMeter>(); }
  const TPublishedClass* PublishedClass() const override;

  TMeterSettings& Settings() { return *FSettings; }
  // Copies settings into the meter's own.
  void SetSettings(const TMeterSettings& settings);
  // The pixel density the window and its displays are drawn for; a new density scales every
  // display and caption and lays the window out again. Follows the window's screen.
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void ScaleForPPI(int32_t ppi);
  bool OwnForm() const { return FOwnForm; }
  // Taken only while no source is connected.
  void SetOwnForm(bool value);
  QWidget* Window() const;
  TOwnForm* Form() const;
  QWidget* Panel() const;
  const std::vector<TMeterColumn*>& Columns() const { return FColumns; }
  const std::vector<int32_t>& ColumnToRow() const { return FColumnToRow; }
  int32_t RowCount() const { return int32_t(FRows.size()); }
  TColor GetInputColor(int32_t index) override;

  // A display of the given type (0 segment, 1 gauge, 3 text) for a measurement and source.
  TCustomMeterDisplay* CreateDisplay(TMeterColumn* column, uint32_t type, int32_t row, int32_t source);
  // The source's entry of the value table for a measurement kind, -1 when it has no row.
  int32_t RowOf(TStdMeasurement kind);

  // Kept as stored (all bits set for True); compared as Booleans.
  uint32_t AlwaysOnTop() const { return FAlwaysOnTop; }
  void SetAlwaysOnTop(uint32_t value);
  uint32_t SingleColumn() const { return FSingleColumn; }
  void SetSingleColumn(uint32_t value);

  // Popup menus: what was clicked, then the menu's entries act on it.
  QMenu* DisplayPopup() const { return FDisplayPopup.get(); }
  QMenu* ColumnPopup() const { return FColumnPopup.get(); }
  void DisplayPopupPopup(TCustomMeterDisplay* display);
  void ColumnPopupPopup(TMeterColumn* column);
  TKXAction* MeasurementAction(TStdMeasurement kind) const { return actMeasurements[kind]; }
  TKXAction* AddDisplayAction(TStdMeasurement kind) const { return actAddDisplays[kind]; }
  TKXAction* TypeAction(int index) const { return actTypes[size_t(index)]; }
  TKXAction* AddDisplayParentAction() const { return actAddDisplay; }
  TKXAction* RemoveDisplayAction() const { return actRemoveDisplay; }
  TKXAction* DisconnectSourceAction() const { return actDisconnectSource; }
  QAction* DisplayMenuItem() const { return FDisplayMenuItem; }

  // Drag and drop of sources: entering computes whether every dragged object is a source the
  // meter takes (at least one); the other drag states give that answer again.
  bool DragOver(const TObjectDrag* drag, bool entering);
  // Connects every dragged source, in the order of the drag.
  void DragDrop(const TObjectDrag& drag);
  // Takes the Qt drag events of the window, its rows, columns and displays: sources dragged as
  // object drags.
  void AcceptDrops(QWidget* widget);

  bool LogToDiskEnabled() const { return FLog.Enabled(); }
  TMeterLogFiles& LogFiles() { return FLog; }
  // Asks for the folder and starts logging; nothing when cancelled.
  void StartLogToDisk();
  void StopLogToDisk();

 protected:
  ~TSinkMeter() override;
  void BeforeDestruction() override;
  void CreateObjects() override;
  void CreateActions() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void Changed(uint32_t changes) override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void SourceResolutionChanged(int32_t row, int32_t source) override;
  void SourceValueChanged(int32_t row, int32_t source) override;
  void ShowValue(int32_t row, int32_t source) override;
  void DoMeasurementBoundsChanged(int32_t row, int32_t source) override;
  void ShowValueText(int32_t row, int32_t source) override;
  void AdjustSourceValues() override;
  void RemoveSourceValues(int32_t source) override;
  void DeleteMeasurementRow(int32_t row) override;

 private:
  class TDropFilter;
  void CreateMeterWindow();
  // The user closed the window: the meter goes away with its sources, after the close event.
  void FormCloseQuery();
  // The window is being destroyed by someone else: the sources go, the window is not freed again.
  void FormDestroying();
  void ItemChanged(const char* name);
  void UpdateLogItems();
  void RegisterFormToFront();
  void UnRegisterFormToFront();
  // The row a new column goes to, with the rows up to it added.
  QWidget* RowForNewColumn(uint32_t row);
  void RestoreColumn(TMeterColumn* column, int32_t source, const TStoredMeterColumn& stored);
  void FreeMeterWindow();
  void ApplyBackgroundColor();
  void ApplyDisplaySettings(uint32_t displayType);
  void ApplyCaptionSettings();
  // What its own settings tell the meter.
  void BackgroundColorChanged() override { ApplyBackgroundColor(); }
  void ScaleCaptionChanged() override { LayoutRows(); }
  void CaptionSettingsChanged() override { ApplyCaptionSettings(); }
  void DisplaySettingsChanged(uint32_t displayType) override { ApplyDisplaySettings(displayType); }
  std::vector<TCustomMeterDisplay*> DisplaysOf(int32_t row, int32_t source);
  void ShowDisplayValue(TCustomMeterDisplay* display, int32_t row, int32_t source);
  void DropMeasurementIfUnused(TStdMeasurement kind);
  void EnableFirstMeasurements(int32_t source);
  void UpdateMinSizes();
  void LayoutRows();
  void LogSource(int32_t source);
  // The column and record that hold a display; null when none does.
  TMeterColumn* ColumnOf(const TCustomMeterDisplay* display, TDisplayMeasurement** record = nullptr);
  int32_t ColumnIndex(const TMeterColumn* column) const;
  void LayoutColumnOf(TMeterColumn* column);
  void AddDisplayExecute(TStdMeasurement kind);
  void MeasurementActionExecute(TStdMeasurement kind);
  void DisplayTypeActionExecute(uint32_t type);
  void RemoveDisplayExecute();
  void DisconnectSourceExecute();
  void BindPopup(QWidget* widget, std::function<void(const QPoint&)> popup);
  // The value table's and the window's entries that both menus end with.
  void AddSharedEntries(QMenu* menu);
  QString GetMeterWarningText(ISource* source);
  // A block's output whose block lost every input shows no value until it is fed again.
  void ShowWhetherSourceIsFed(ISource* source, int32_t index);

  std::unique_ptr<TMeterSettings> FSettings;
  int32_t FCaptionHeight = 24;
  bool FOwnForm = true;
  QPointer<TMeterForm> FForm;
  QPointer<QWidget> FPanel;
  std::vector<QWidget*> FRows;
  std::vector<TMeterColumn*> FColumns;
  std::vector<int32_t> FColumnToRow;
  bool FAddDisplayWhenMeasurementEnables = true;
  bool FDestroying = false;
  bool FLastDragAccept = false;
  bool FFormClosing = false;
  int32_t FPixelsPerInch = 96;
  TDropFilter* FDropFilter = nullptr;
  uint32_t FAlwaysOnTop = 0xFFFFFFFF;
  uint32_t FSingleColumn = 0;
  // A loaded layout, applied column by column as sources connect.
  std::optional<TStoredMeterLayout> FStoredLayout;
  TMeterLogFiles FLog;
  std::unique_ptr<QMenu> FDisplayPopup;
  std::unique_ptr<QMenu> FColumnPopup;
  QAction* FDisplayMenuItem = nullptr;
  QMenu* FDisplaySubmenu = nullptr;
  std::array<TKXAction*, kStdMeasurementCount> actMeasurements{};
  std::array<TKXAction*, kStdMeasurementCount> actAddDisplays{};
  std::array<TKXAction*, 3> actTypes{};
  TKXAction* actRemoveDisplay = nullptr;
  TKXAction* actAddDisplay = nullptr;
  TKXAction* actDisconnectSource = nullptr;
  TKXAction* actAlwaysOnTop = nullptr;
  TKXAction* actSingleColumn = nullptr;
  QPointer<TCustomMeterDisplay> FPopupDisplay;
  QPointer<TMeterColumn> FPopupColumn;
};

// Whether a measurement kind may carry an SI prefix, and whether its value has the source's
// resolution.
bool MeasurementAllowsPrefix(TStdMeasurement kind);
bool MeasurementUsesSourceResolution(TStdMeasurement kind);
// The counting kinds, whose values the segment display shows as integers.
inline constexpr TStdMeasurements kCountMeasurements = SetOf(smPeriodCount) | SetOf(smPulseCount) |
                                                       SetOf(smPulseCountNegative) | SetOf(smEdgeCountRising) |
                                                       SetOf(smEdgeCountFalling);
// The kinds a source allows: only smMomentary of the table's kinds for enumerated data.
TStdMeasurements AllowedMeasurementsFor(TValueCollection& table, ISource* source);
