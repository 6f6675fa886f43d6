#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The value table: a sink that keeps the standard measurements (rows) of its sources (columns).
// Each cell holds a value, a unit text, an enabled flag and an expected range. A source's column
// is recomputed whenever the source changes; the table measures the whole record, its pre- or
// post-trigger part, or the span between a graph's vertical cursors, and takes level values
// from the horizontal cursors. It shows itself in an optional list view, copies itself as
// text, prints itself and stores its settings. Cursor windows and meters attach through its
// events; the owner's release clears them.

#include "arrays/array_interfaces.h"
#include "graph/values/measurement_kernels.h"
#include "graph/values/std_measurements.h"
#include "signals/custom_sink.h"
#include "signals/signal_interfaces.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <variant>
#include <vector>

class QPainter;
class TKXAction;
class TKxImageList;
struct TMeasuredSourceFacts;

// A cell: a number (NaN: no value), the integer placeholder of a cell never computed, a text,
// or a one-element array of an enumerated source.
using TCellValue = std::variant<int32_t, double, QString, ComPtr<IArrayNew>>;
inline constexpr int32_t kCellNeverComputed = 12345;

// Base-information rows: caption, first position, second position, difference, reciprocal.
using TBaseInfoRow = std::array<QString, 5>;
using TBaseInfoRows = std::vector<TBaseInfoRow>;
enum TBaseInfoOption : uint8_t { bioHeader = 1, bioValues = 2, bioClipboard = 4 };
using TBaseInfoOptions = uint8_t;

class TValueCollection : public TCustomSink, public virtual IValueCollection {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5405F500-A25E-438E-AA1F-BA1ABF5385F5}");
  static constexpr const char* kClassName = "TValueCollection";

  explicit TValueCollection(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TValueCollection>(); }

  // IValueCollection.
  void SetMinMaxPhaseCursorsVal(double rMin, double rMax) override;
  void SetMinMaxVal(double rMin, double rMax) override;
  void SetMinMaxPhaseVal(double rMin, double rMax) override;
  void SetVisisbleAxisBounds(ISource* ASource, double dMin, double dMax, bool bOnlyWhenCurrentRangeValid) override;
  void SetHorizontalCursorPositions(double dPos1, double dPos2) override;
  QString GetCaption() override { return FCaption; }
  void SetCaption(const QString& value) override;
  TStdMeasurements GetStdMeasurements() override { return FStdMeasurements; }
  void SetStdMeasurements(TStdMeasurements value) override;
  void Add(TStdMeasurement value) override;
  void Remove(TStdMeasurement value) override;
  bool GetSourceEnabled(int32_t nSourceIndex) override;
  void SetSourceEnabled(int32_t nSourceIndex, bool AValue) override;
  // NaN for a text, an array or a cell outside the table.
  double GetSourceValueFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  TMeasurement GetMeasurement(int32_t i) override;
  int32_t GetMeasurementCount() override { return int32_t(FRows.size()); }
  bool GetMeasurementEnabled(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  void SetMeasurementEnabled(int32_t nMeasurementIndex, int32_t nSourceIndex, bool b) override;
  QString GetUnitFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  TBounds GetBoundsFromArray(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  QString GetValueStr(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  QString GetUnitStr(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  QString GetValueUnitStr(int32_t nMeasurementIndex, int32_t nSourceIndex) override;
  double GetMinVal() override { return FMinVal; }
  double GetMaxVal() override { return FMaxVal; }
  double GetMaxPhaseVal() override { return FMaxPhaseVal; }
  double GetMinPhaseVal() override { return FMinPhaseVal; }
  double GetMaxPhaseCursorVal() override { return FMaxPhaseCursorVal; }
  double GetMinPhaseCursorVal() override { return FMinPhaseCursorVal; }
  void SetPhaseValUnit(const QString& value) override;
  QString GetPhaseValUnit() override { return FPhaseValUnit; }
  bool GetUseSubRange() override { return FUseSubRange; }
  void SetUseSubRange(bool value) override;
  bool GetUseAxisBoundsRange() override { return FUseAxisBoundsRange; }
  void SetUseAxisBoundsRange(bool value) override;
  void SetAbsoluteMinMaxVal(bool value) override;
  bool GetAbsoluteMinMaxVal() override { return FAbsoluteMinMaxVal; }
  void SetMinMaxValUncertainty(double value) override;
  double GetMinMaxValUncertainty() override { return FMinMaxValUncertainty; }

  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomSink::GetName(); }
  bool Compatible(ISource* source) override;
  // Fires OnReleaseContainer once and forgets every event handler.
  void ReleaseContainer();
  void ContainerDestroying() { HideNotify(); }
  void RemoveMeasurement(int32_t i);
  bool MeasurementAllowed(int32_t, int32_t) { return true; }
  QString GetSourceName(int32_t nSrcIndex);
  bool GetValueIsNumeric(int32_t nMeasurementIndex, int32_t nSourceIndex);
  const TCellValue* Cell(int32_t nMeasurementIndex, int32_t nSourceIndex) const;
  void CopyToClipboard();
  virtual void GetClipboardText(QStringList& Strings);

  // Base information and printing.
  void FillBaseInfoRows(TBaseInfoRows& ABaseInfoRows, TBaseInfoOptions AOptions);
  QSize RequiredSize(QPainter& ACanvas, bool bShowBaseInfo);
  void PrintTo(QPainter& ACanvas, QRect ARect, QColor ABackgroundColor, QColor ATitleBackgroundColor, QColor ATextColor,
               bool bShowBaseInfo);

  TDomain Domain() const { return FDomain; }
  void SetDomain(TDomain value);
  double DBmRefResistance() const { return FDBmRefResistance; }
  // Values of 0 and below are refused.
  void SetDBmRefResistance(double value);
  TStdMeasurements AllowedStdMeasurements() const { return FAllowedStdMeasurements; }
  void SetAllowedStdMeasurements(TStdMeasurements value);
  TStdMeasurements CurrentlyAllowedStdMeasurements() const;
  bool Interpolate() const { return FInterpolate; }
  void SetInterpolate(bool value);
  bool ShowDateTime() const { return FShowDateTime; }
  void SetShowDateTime(bool value);
  double DateTime() const { return FDateTime; }
  bool UseDefaultName = true;
  bool AutoDigitCount() const { return FAutoDigitCount; }
  void SetAutoDigitCount(bool value);
  TMeasurementDataRange MeasurementDataRange() const { return FMeasurementDataRange; }
  void SetMeasurementDataRange(TMeasurementDataRange value);
  bool CanEnableSubRange() const { return FCanEnableSubRange; }
  void SetCanEnableSubRange(bool value);
  bool CanEnableAxisBoundsRange() const { return FCanEnableAxisBoundsRange; }
  void SetCanEnableAxisBoundsRange(bool value);
  bool EnabledDefault() const { return FEnabledDefault; }
  void SetEnabledDefault(bool value) { FEnabledDefault = value; }
  TBounds HorizontalCursorPositions() const { return FHorizontalCursorPositions; }
  // The view that shows the table; not owned, and forgotten when it goes away.
  QTreeWidget* SourceListView() const { return FSourceListView; }
  void SetSourceListView(QTreeWidget* value);
  TKxImageList* MeasurementImages() const { return FMeasurementImages; }
  TKxImageList* ActionImages() const { return FActionImages; }
  // Interface of this area; no caller in the program yet.
  TKXAction* AddMeasurementsAction() const { return acAddMeasurements; }
  TKXAction* SelectMeasurementsAction() const { return acSelectMeasurements; }
  TKXAction* CopyToClipboardAction() const { return acCopyToClipboard; }
  TKXAction* DBmReferenceResistanceAction() const { return acDBmRefRes; }

  // Defaults for all tables: the digit count mode (applied to every live table) and the
  // measurements a new cursor table starts with.
  static bool GetDefaultAutoDigitCount();
  static void SetDefaultAutoDigitCount(bool value);
  static TStdMeasurements GetDefaultStdMeasurements();
  static void SetDefaultStdMeasurements(TStdMeasurements value);
  // The live tables.
  // Interface of this area; no caller in the program yet.
  static const std::vector<TValueCollection*>& ValueCollectionList();

  using TSenderEvent = std::function<void(TValueCollection* Sender)>;
  using TIndexEvent = std::function<void(TValueCollection* Sender, int32_t nIndex)>;
  using TCellEvent = std::function<void(TValueCollection* Sender, int32_t nRow, int32_t nSource)>;
  TIndexEvent OnMeasurementAdded, OnMeasurementRemoving, OnSourceColumnChanged, OnSourceNameChanged;
  std::function<void(TValueCollection* Sender, int32_t nIndex, uint32_t dwChanges)> OnSourceChanged;
  TCellEvent OnSourceResolutionChanged, OnSourceValueChanged, OnMeasurementEnabledChanged, OnMeasurementBoundsChanged,
      OnUnitChanged;
  TSenderEvent OnStdMeasurementsChanged, OnAllowedStdMeasurementsChanged, OnMinMaxValChanged, OnMinMaxPhaseValChanged,
      OnDomainChanged, OnUseSubRangeChanged, OnUseSubRangeChanged2, OnUseAxisBoundsRangeChanged, OnCaptionChanged,
      OnReleaseContainer;
  std::function<void(TValueCollection* Sender, QStringList& Strings)> OnGetClipboardText;

 protected:
  ~TValueCollection() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void BeforeDestruction() override;
  void CreateActions() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;

  // Display hooks; meters override them.
  virtual void MeasurementAdded(int32_t row);
  virtual void MeasurementRemoving(int32_t row);
  virtual void SourceColumnChanged(int32_t source);
  using TCustomSink::DoSourceChanged;
  virtual void DoSourceChanged(int32_t source, uint32_t changes);
  virtual void SourceNameChanged(int32_t source);
  virtual void SourceResolutionChanged(int32_t row, int32_t source);
  virtual void SourceValueChanged(int32_t row, int32_t source);
  virtual void ShowValue(int32_t row, int32_t source);
  virtual void DoMeasurementBoundsChanged(int32_t row, int32_t source);
  virtual void ShowValueText(int32_t row, int32_t source);
  virtual void MinMaxValChanged();
  virtual void MinMaxPhaseValChanged();
  virtual void MinMaxPhaseCursorsValChanged() {}
  virtual void DomainChanged();
  virtual void AdjustSourceValues();
  virtual void AddMeasurementRow();
  virtual void RemoveSourceValues(int32_t source);
  virtual void DeleteMeasurementRow(int32_t row);
  // Every value of a source becomes "no value" until the source is measured again.
  void ClearSourceValues(int32_t source);

 private:
  struct TValueCell {
    TCellValue value = kCellNeverComputed;
    bool enabled = true;
    QString unit;
    TBounds bounds;
  };
  struct TValueRow {
    TMeasurement record;
    std::vector<TValueCell> cells;
  };

  bool ValidCell(int32_t row, int32_t source) const;
  TValueCell NewCell(int32_t row, int32_t source);
  // The standard measurement of a row, -1 for another kind of row.
  int32_t StdNum(int32_t row) const;
  TMeasuredSourceFacts SourceFacts(ISource* source);
  void SetSourceValue(int32_t row, int32_t source, const TCellValue& value);
  void SetStdValue(TStdMeasurement m, int32_t source, double x);
  void SetUnitInArray(int32_t row, int32_t source, const QString& unit);
  void SetBoundsInArray(int32_t row, int32_t source, const TBounds& bounds);
  void MeasureSource(ISource* source, uint32_t changes);
  void MeasureEnumeratedSource(ISource* source, int32_t index);
  void UpdateCursorLevelValue(int32_t source, TStdMeasurement m);
  void UpdateCursorLevelValues(int32_t source);
  void UpdateAllCursorLevelValues();
  void RecomputeSource(int32_t source, uint32_t changes);
  void RecomputeAll();
  void ApplyAllowedStdMeasurements();
  void UpdateAddMeasurementsAction();
  void UpdateDateTime();
  bool UsesUnitPrefix(int32_t row, int32_t source);
  QString CellText(int32_t row, int32_t source);
  void AddListColumn(int32_t source);
  void AddListItem(int32_t row);
  void SetListCell(int32_t row, int32_t source, const QString& text);
  void AddMeasurementsExecute();
  void SelectMeasurementsExecute();
  void DBmRefResExecute();
  // A modal list of measurements with check boxes; the ticked ones, or none when cancelled.
  bool AskMeasurements(uint32_t captionID, TStdMeasurements offered, TStdMeasurements ticked, bool sizeable,
                       std::vector<TStdMeasurement>& chosen);

  QString FCaption = QStringLiteral("Test");
  TDomain FDomain = dmTime;
  double FDBmRefResistance = 600;
  std::vector<bool> FSourceEnabled;
  std::vector<TValueRow> FRows;
  TBoundsArray FVisisbleAxisBounds;
  QPointer<QTreeWidget> FSourceListView;
  TKxImageList* FMeasurementImages = nullptr;
  TKxImageList* FActionImages = nullptr;
  TStdMeasurements FAllowedStdMeasurements = kAllStdMeasurements;
  TStdMeasurements FStdMeasurements = 0;
  std::array<int32_t, kStdMeasurementCount> FStdMeasurementIndex;
  bool FEnabledDefault = true;
  bool FAutoDigitCount = true;
  bool FUseSubRange = false;
  TMeasurementDataRange FMeasurementDataRange = mdrPostSamplesOnly;
  bool FUseAxisBoundsRange = false;
  bool FCanEnableSubRange = false;
  bool FCanEnableAxisBoundsRange = false;
  double FMinVal = 0, FMaxVal = 0;
  double FMinPhaseVal = kNoValue, FMaxPhaseVal = kNoValue;
  double FMinPhaseCursorVal = 0, FMaxPhaseCursorVal = 0;
  bool FAbsoluteMinMaxVal = false;
  double FMinMaxValUncertainty = 1;
  bool FInterpolate = false;
  TBounds FHorizontalCursorPositions;
  double FDateTime = 0;
  bool FShowDateTime = false;
  QString FPhaseValUnit;
  TKXAction* acAddMeasurements = nullptr;
  TKXAction* acSelectMeasurements = nullptr;
  TKXAction* acCopyToClipboard = nullptr;
  TKXAction* acDBmRefRes = nullptr;
};
