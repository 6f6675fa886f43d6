/*
 * Keeps a table with one row per measurement and one column per connected source, where each cell
 * has a value, a unit, bounds and an enabled flag. A change of a source arrives in SourceChanged,
 * which has the column measured; results go through SetStdValue to SetSourceValue, which stores
 * them, updates the list view and calls the handlers. Adding a row, connecting a source or
 * enabling a cell computes through the same path by pretending that the source has changed. The
 * row records, the set of shown measurements and the index from measurement to row describe the
 * same rows and have to change together.
 */
#include "graph/values/value_collection.h"

#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/resources/small_controls.h"
#include "graph/values/measurement_units.h"
#include "data/kx_data.h"
#include "objectmodel/values/units.h"
#include "workers/bridges/source2.h"

#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kValueTableImageIndex = 362;
constexpr uint32_t kSupportedDataTypes = 0xC0000;  // arrays of 32-bit and 64-bit floats
// Pretended changes that make a column compute: a full one and a recomputation of values.
constexpr uint32_t kRecompute = 0x80008000;

// State shared by all tables of the process. The list holds plain pointers and owns nothing, so a
// table enters itself when constructed and leaves when destroyed.
struct TDefaults {
  bool autoDigitCount = true;
  TStdMeasurements stdMeasurements = SetOf(smMaxMinMin) | SetOf(smRMS) | SetOf(smFrequency);
  std::vector<TValueCollection*> tables;
};

// Built on first use, so it is ready even when a static object of another source file asks for it
// during start-up.
TDefaults& Defaults() {
  static TDefaults defaults;
  return defaults;
}

}  // namespace

bool TValueCollection::GetDefaultAutoDigitCount() { return Defaults().autoDigitCount; }

void TValueCollection::SetDefaultAutoDigitCount(bool value) {
  Defaults().autoDigitCount = value;
  // Runs over a copy, because a table constructed or destroyed during the loop would change the
  // list itself and invalidate its iterators.
  for (TValueCollection* table : std::vector<TValueCollection*>(Defaults().tables)) table->SetAutoDigitCount(value);
}

TStdMeasurements TValueCollection::GetDefaultStdMeasurements() { return Defaults().stdMeasurements; }
void TValueCollection::SetDefaultStdMeasurements(TStdMeasurements value) {
  // Bits that stand for no known measurement are cut off. Existing tables keep their rows.
  Defaults().stdMeasurements = value & kAllStdMeasurements;
}
const std::vector<TValueCollection*>& TValueCollection::ValueCollectionList() { return Defaults().tables; }

TValueCollection::TValueCollection(IInterface* controller) : TCustomSink(controller) {
  Defaults().tables.push_back(this);
  const int size = ScaleImageSize(16);
  FActionImages = FMeasurementImages = TGlobalImageLists::GetImageList(size, size);
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_CURSOR_TABLE);
  SetSupportedDataTypesSI(kSupportedDataTypes);
  SetMaxSourceCount(0);
  FImageIndex = kValueTableImageIndex;
  FAutoDigitCount = Defaults().autoDigitCount;
  // -1 marks a measurement without a row. SetStdValue relies on it to drop results that nobody
  // shows.
  FStdMeasurementIndex.fill(-1);
}

// BeforeDestruction normally has removed the entry already. Erasing an entry that is absent does
// nothing.
TValueCollection::~TValueCollection() { std::erase(Defaults().tables, this); }

// The order keeps callbacks out of a dying table: it leaves the shared list, drops the handlers
// and forgets the view, and only then deletes its rows. The base class comes last.
void TValueCollection::BeforeDestruction() {
  std::erase(Defaults().tables, this);
  ReleaseContainer();
  FSourceListView = nullptr;
  for (int32_t row = GetMeasurementCount() - 1; row >= 0; --row) DeleteMeasurementRow(row);
  TCustomSink::BeforeDestruction();
}

bool TValueCollection::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IValueCollection::IID) return Provide<IValueCollection>(this, obj);
  return TCustomSink::GetOwnInterface(iid, obj);
}

void TValueCollection::ReleaseContainer() {
  // Taken out first, so the handler survives the clearing below and is called at most once. It
  // runs at the very end, when no other handler can be reached any more.
  const TSenderEvent release = std::move(OnReleaseContainer);
  // Whoever attached goes with the container: nothing of theirs may be called afterwards.
  OnMeasurementAdded = OnMeasurementRemoving = OnSourceColumnChanged = OnSourceNameChanged = nullptr;
  OnSourceChanged = nullptr;
  OnSourceResolutionChanged = OnSourceValueChanged = OnMeasurementEnabledChanged = OnMeasurementBoundsChanged =
      OnUnitChanged = nullptr;
  OnStdMeasurementsChanged = OnAllowedStdMeasurementsChanged = OnMinMaxValChanged = OnMinMaxPhaseValChanged =
      OnDomainChanged = OnUseSubRangeChanged = OnUseSubRangeChanged2 = OnUseAxisBoundsRangeChanged = OnCaptionChanged =
          OnReleaseContainer = nullptr;
  OnGetClipboardText = nullptr;
  if (release) release(this);
}

QString TValueCollection::GetName(int32_t nDepth, TNameFlags options) {
  if (UseDefaultName) return TCustomSink::GetName(nDepth, options);
  if (nDepth == 0) return FCaption;
  // Depth 0 is the caption alone. A positive depth is reduced by one for the sources, so 2 asks
  // them for depth 1, while a negative depth is passed on unchanged. The prefix and postfix flags
  // concern this name and are removed for the sources.
  return FCaption + GetSourcesName(nDepth > 0 ? nDepth - 1 : nDepth, TNameFlags(options & ~(nfNoPrefix | nfPostFix)));
}

void TValueCollection::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  SetName(value);
  if (OnCaptionChanged) OnCaptionChanged(this);
}

QString TValueCollection::GetSourceName(int32_t nSrcIndex) {
  const ComPtr<ISource> source = GetSource(nSrcIndex);
  return source ? source->GetName(1, TNameFlags(nfAliasIfAvailable | nfShort)) : QString();
}

// ---- Offered measurements and rows ----

TStdMeasurements TValueCollection::CurrentlyAllowedStdMeasurements() const {
  // A measurement has to pass several filters: the owner's set, the domain's set, and for cursor
  // and level measurements also the matching range, which must be in use or at least available.
  TStdMeasurements allowed = FAllowedStdMeasurements & StdMeasurementsOfDomain[FDomain];
  if (!FUseSubRange && !FCanEnableSubRange) allowed &= ~kCursorStdMeasurements;
  if (!FUseAxisBoundsRange && !FCanEnableAxisBoundsRange) allowed &= ~kLevelStdMeasurements;
  return allowed;
}

// The action exists only after it has been asked for. It is enabled while some allowed measurement
// is not shown.
void TValueCollection::UpdateAddMeasurementsAction() {
  if (acAddMeasurements) acAddMeasurements->setEnabled((CurrentlyAllowedStdMeasurements() & ~FStdMeasurements) != 0);
}

// Brings the rows to the requested set with as few changes as possible: rows in both sets keep
// their cells, and new ones are appended in ordinal order. With mean and RMS shown and RMS and
// maximum wanted, the mean goes, RMS stays and the maximum is added. Measurements not allowed at
// present are dropped silently.
void TValueCollection::SetStdMeasurements(TStdMeasurements value) {
  const TStdMeasurements wanted = value & CurrentlyAllowedStdMeasurements();
  if (wanted == FStdMeasurements) return;
  // Runs backwards, so a removal does not shift rows still to be visited.
  for (int32_t row = GetMeasurementCount() - 1; row >= 0; --row) {
    const int32_t m = StdNum(row);
    // Rows without a standard number are not part of the set and stay.
    if (m >= 0 && !(wanted & SetOf(TStdMeasurement(m)))) RemoveMeasurement(row);
  }
  for (int m = 0; m < kStdMeasurementCount; ++m)
    if ((wanted & SetOf(TStdMeasurement(m))) && !(FStdMeasurements & SetOf(TStdMeasurement(m))))
      Add(TStdMeasurement(m));
  if (OnStdMeasurementsChanged) OnStdMeasurementsChanged(this);
}

// Appends one row if the measurement is allowed now. It reports the row through
// OnMeasurementAdded, while the change of the whole set is reported by SetStdMeasurements.
void TValueCollection::Add(TStdMeasurement value) {
  if (value >= kStdMeasurementCount || !(CurrentlyAllowedStdMeasurements() & SetOf(value))) return;
  TValueRow row;
  row.record.nStdNum = value;
  row.record.Caption = StdMeasurementCaption(value);
  FRows.push_back(std::move(row));
  const int32_t index = GetMeasurementCount() - 1;
  // The index has to be set before MeasurementAdded, which triggers the computation. SetStdValue
  // finds the row through this index and would otherwise discard the result.
  FStdMeasurementIndex[value] = index;
  FStdMeasurements |= SetOf(value);
  UpdateAddMeasurementsAction();
  MeasurementAdded(index);
  // Level values come from the axis and the horizontal cursors, so they are filled in separately
  // for each source.
  if (kLevelStdMeasurements & SetOf(value))
    for (int32_t s = 0; s < GetSourceCount(); ++s) UpdateCursorLevelValue(s, value);
}

void TValueCollection::Remove(TStdMeasurement value) { SetStdMeasurements(FStdMeasurements & ~SetOf(value)); }

void TValueCollection::RemoveMeasurement(int32_t i) {
  if (i < 0 || i >= GetMeasurementCount()) return;
  // The view and the handler are told while the row still exists, so a handler can still read its
  // record and cells.
  MeasurementRemoving(i);
  const int32_t m = StdNum(i);
  if (m >= 0) {
    for (int32_t& entry : FStdMeasurementIndex)
      if (entry > i) --entry;
    FStdMeasurementIndex[m] = -1;
    FStdMeasurements &= ~SetOf(TStdMeasurement(m));
    UpdateAddMeasurementsAction();
  }
  DeleteMeasurementRow(i);
}

// The value keeps its initial placeholder until a computation replaces it. Unit and bounds are
// known from the source's facts right away, so the cell can show its unit even before that.
TValueCollection::TValueCell TValueCollection::NewCell(int32_t row, int32_t source) {
  TValueCell cell;
  cell.enabled = FEnabledDefault && MeasurementAllowed(row, source);
  const ComPtr<ISource> s = GetSource(source);
  if (s) {
    const TMeasuredSourceFacts facts = SourceFacts(s.get());
    const int32_t m = StdNum(row);
    cell.unit = UnitToUIString(GetMeasurementUnit(m, facts));
    if (m >= 0) cell.bounds = GetMeasurementBounds(TStdMeasurement(m), facts, FDBmRefResistance);
  }
  return cell;
}

// Fills the row at the end, so it must run right after that row was appended.
void TValueCollection::AddMeasurementRow() {
  const int32_t row = GetMeasurementCount() - 1;
  for (int32_t s = 0; s < GetSourceCount(); ++s) FRows[size_t(row)].cells.push_back(NewCell(row, s));
}

void TValueCollection::DeleteMeasurementRow(int32_t row) { FRows.erase(FRows.begin() + row); }

// The cells must exist before the pretended changes, as SetSourceValue ignores a cell that is not
// there. The pretended change recomputes the whole column, and unchanged numbers in other rows are
// filtered out when stored. Disabled columns are skipped and keep the placeholder.
void TValueCollection::MeasurementAdded(int32_t row) {
  AddMeasurementRow();
  AddListItem(row);
  for (int32_t s = 0; s < GetSourceCount(); ++s)
    if (GetMeasurementEnabled(row, s) && GetSourceEnabled(s))
      EventSink().PretendChanges(GetSource(s).get(), 0xFFFFFFFF);
  if (OnMeasurementAdded) OnMeasurementAdded(this, row);
}

void TValueCollection::MeasurementRemoving(int32_t row) {
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here. The view may
  // hold fewer items than the table has rows, hence the check.
  if (FSourceListView && row < FSourceListView->topLevelItemCount()) delete FSourceListView->takeTopLevelItem(row);
  if (OnMeasurementRemoving) OnMeasurementRemoving(this, row);
}

void TValueCollection::SetAllowedStdMeasurements(TStdMeasurements value) {
  value &= kAllStdMeasurements;
  if (value == FAllowedStdMeasurements) return;
  FAllowedStdMeasurements = value;
  // Narrowing the set removes rows. Widening it adds none, since the request starts from what is
  // shown.
  SetStdMeasurements(FStdMeasurements & value);
  if (OnAllowedStdMeasurementsChanged) OnAllowedStdMeasurementsChanged(this);
}

void TValueCollection::ApplyAllowedStdMeasurements() {
  SetStdMeasurements(FStdMeasurements & CurrentlyAllowedStdMeasurements());
  // Needed besides SetStdMeasurements, which returns early when the shown rows stay the same. More
  // measurements may have become available even then.
  UpdateAddMeasurementsAction();
}

// Expects a valid row number. Any number outside the standard range becomes -1, so callers can
// test the sign and use the rest as an array index.
int32_t TValueCollection::StdNum(int32_t row) const {
  const int32_t m = FRows[size_t(row)].record.nStdNum;
  return m >= 0 && m < kStdMeasurementCount ? m : -1;
}

// An invalid row gives a record with number -1, which matches no standard measurement.
TMeasurement TValueCollection::GetMeasurement(int32_t i) {
  return i >= 0 && i < GetMeasurementCount() ? FRows[size_t(i)].record : TMeasurement{-1, {}, {}};
}

// ---- Columns ----

bool TValueCollection::Compatible(ISource* source) {
  if (!source) return false;
  // The first source may come from any domain, because the table then adopts it. Later ones must
  // match the domain as well as the base class's conditions.
  if (GetSourceCount() == 0 ? TCustomSink::Compatible(source)
                            : source->GetDomain() == FDomain && TCustomSink::Compatible(source))
    return true;
  // Enumerated samples are shown as element texts, whatever their domain.
  const auto source2 = QueryAs<ISource2>(source);
  if (!source2) return false;
  const TKXDataPtr data = source2->GetData();
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  return array && array->GetElementTypeInfo() && array->GetElementTypeInfo()->enumeration;
}

// Brings everything kept per source to the current number of sources. Existing cells stay as they
// are, and new ones are built for the column they stand for.
void TValueCollection::AdjustSourceValues() {
  const int32_t count = GetSourceCount();
  FVisisbleAxisBounds.resize(count);
  FSourceEnabled.resize(size_t(count), true);
  // The newest column starts enabled.
  if (count > 0) FSourceEnabled[size_t(count - 1)] = true;
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    auto& cells = FRows[size_t(row)].cells;
    while (int32_t(cells.size()) < count) cells.push_back(NewCell(row, int32_t(cells.size())));
    cells.resize(size_t(count));
  }
}

// The first source fixes the domain before cells are made, so rows that make no sense there are
// already gone. The cells and the view's column come next, and the pretended change then has
// somewhere to put its results.
void TValueCollection::SourceConnected() {
  const int32_t index = GetSourceCount() - 1;
  const ComPtr<ISource> source = GetSource(index);
  if (GetSourceCount() == 1) SetDomain(source->GetDomain());
  AdjustSourceValues();
  AddListColumn(index);
  EventSink().PretendChanges(source.get(), 0x3FFFFFFF);
  UpdateCursorLevelValues(index);
  UpdateDateTime();
  TCustomSink::SourceConnected();
}

void TValueCollection::DisconnectingSource(int32_t index) {
  TCustomSink::DisconnectingSource(index);
  // From here on, later columns have moved down by one in the cells, the bounds and the enabled
  // flags alike. The view follows below.
  RemoveSourceValues(index);
  if (!FSourceListView) return;
  // A tree widget removes no column: later columns move one to the left, then the last goes.
  for (int i = -1; i < FSourceListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = i < 0 ? FSourceListView->headerItem() : FSourceListView->topLevelItem(i);
    // Source n is in column n + 1. With A and B connected and A leaving, column 1 takes the text
    // of column 2, and the count drops from 3 to 2.
    for (int c = index + 1; c + 1 < FSourceListView->columnCount(); ++c) {
      item->setText(c, item->text(c + 1));
      item->setIcon(c, item->icon(c + 1));
    }
  }
  const int columns = FSourceListView->columnCount() - 1;
  if (columns >= 1) FSourceListView->setColumnCount(columns);
}

// The sizes are checked one by one, because the arrays are brought to the source count separately
// and may be shorter.
void TValueCollection::RemoveSourceValues(int32_t source) {
  for (TValueRow& row : FRows)
    if (source < int32_t(row.cells.size())) row.cells.erase(row.cells.begin() + source);
  if (source < FVisisbleAxisBounds.size()) FVisisbleAxisBounds.removeAt(source);
  if (source < int32_t(FSourceEnabled.size())) FSourceEnabled.erase(FSourceEnabled.begin() + source);
}

void TValueCollection::SourceDisconnected() {
  TCustomSink::SourceDisconnected();
  UpdateDateTime();
}

void TValueCollection::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  const int32_t index = IndexOfSource(source);
  // A source that is no longer a column is ignored.
  if (index < 0) return;
  if (changes & change::General) SourceNameChanged(index);
  if ((changes & change::Resolution) && GetSourceEnabled(index))
    for (int32_t row = 0; row < GetMeasurementCount(); ++row)
      if (GetMeasurementEnabled(row, index)) SourceResolutionChanged(row, index);
  // The measuring comes before DoSourceChanged, so a handler of OnSourceChanged reads values that
  // are already up to date. A change of the name alone has been handled above.
  MeasureSource(source, changes);
  DoSourceChanged(index, changes);
}

void TValueCollection::SourceColumnChanged(int32_t source) {
  if (OnSourceColumnChanged) OnSourceColumnChanged(this, source);
}

void TValueCollection::DoSourceChanged(int32_t source, uint32_t changes) {
  UpdateDateTime();
  if (OnSourceChanged) OnSourceChanged(this, source, changes);
}

void TValueCollection::SourceNameChanged(int32_t source) {
  if (FSourceListView && FSourceListView->headerItem())
    FSourceListView->headerItem()->setText(source + 1, GetSourceName(source));
  if (OnSourceNameChanged) OnSourceNameChanged(this, source);
}

void TValueCollection::SourceResolutionChanged(int32_t row, int32_t source) {
  if (OnSourceResolutionChanged) OnSourceResolutionChanged(this, row, source);
}

void TValueCollection::RecomputeSource(int32_t source, uint32_t changes) {
  if (const ComPtr<ISource> s = GetSource(source)) EventSink().PretendChanges(s.get(), changes);
}

void TValueCollection::RecomputeAll() {
  for (int32_t s = 0; s < GetSourceCount(); ++s) RecomputeSource(s, kRecompute);
}

// ---- Cells ----

bool TValueCollection::ValidCell(int32_t row, int32_t source) const {
  return row >= 0 && row < int32_t(FRows.size()) && source >= 0 && source < int32_t(FRows[size_t(row)].cells.size());
}

// The pointer leads into the row's vector, so it holds only until rows or columns are added or
// removed. Outside the table it is nullptr.
const TCellValue* TValueCollection::Cell(int32_t row, int32_t source) const {
  return ValidCell(row, source) ? &FRows[size_t(row)].cells[size_t(source)].value : nullptr;
}

bool TValueCollection::GetSourceEnabled(int32_t nSourceIndex) {
  return nSourceIndex >= 0 && nSourceIndex < int32_t(FSourceEnabled.size()) && FSourceEnabled[size_t(nSourceIndex)];
}

void TValueCollection::SetSourceEnabled(int32_t nSourceIndex, bool AValue) {
  if (nSourceIndex < 0 || nSourceIndex >= int32_t(FSourceEnabled.size())) return;
  if (FSourceEnabled[size_t(nSourceIndex)] == AValue) return;
  // Set before recomputing, because SetStdValue drops results for a disabled source.
  FSourceEnabled[size_t(nSourceIndex)] = AValue;
  if (AValue) return RecomputeSource(nSourceIndex, kRecompute);
  ClearSourceValues(nSourceIndex);
}

void TValueCollection::ClearSourceValues(int32_t source) {
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    if (!ValidCell(row, source)) continue;
    // Written directly and not through SetSourceValue, so each row is shown again and reported
    // even if it had no value before.
    FRows[size_t(row)].cells[size_t(source)].value = kNoValue;
    SourceValueChanged(row, source);
  }
}

double TValueCollection::GetSourceValueFromArray(int32_t row, int32_t source) {
  const TCellValue* value = Cell(row, source);
  if (!value) return kNoValue;
  if (const double* d = std::get_if<double>(value)) return *d;
  // The placeholder of a cell not yet computed is an integer and comes back as a number too. The
  // text of a state has no number and gives kNoValue.
  if (const int32_t* i = std::get_if<int32_t>(value)) return *i;
  return kNoValue;
}

bool TValueCollection::GetValueIsNumeric(int32_t row, int32_t source) {
  const TCellValue* value = Cell(row, source);
  return value && (std::holds_alternative<double>(*value) || std::holds_alternative<int32_t>(*value));
}

bool TValueCollection::GetMeasurementEnabled(int32_t row, int32_t source) {
  return ValidCell(row, source) && FRows[size_t(row)].cells[size_t(source)].enabled;
}

void TValueCollection::SetMeasurementEnabled(int32_t row, int32_t source, bool b) {
  if (!ValidCell(row, source)) return;
  TValueCell& cell = FRows[size_t(row)].cells[size_t(source)];
  // The request can be turned down: where the measurement is not allowed for this source, the cell
  // stays disabled.
  const bool enabled = b && MeasurementAllowed(row, source);
  if (cell.enabled == enabled) return;
  // The flag comes before the recomputation for the same reason as with the source: results for a
  // disabled cell are dropped.
  cell.enabled = enabled;
  if (enabled)
    RecomputeSource(source, change::NewData);
  else
    cell.value = kNoValue;
  ShowValue(row, source);
}

QString TValueCollection::GetUnitFromArray(int32_t row, int32_t source) {
  return ValidCell(row, source) ? FRows[size_t(row)].cells[size_t(source)].unit : QString();
}

TBounds TValueCollection::GetBoundsFromArray(int32_t row, int32_t source) {
  return ValidCell(row, source) ? FRows[size_t(row)].cells[size_t(source)].bounds : TBounds{};
}

// Stores a value and reports it only if it differs, so a recomputation that gives the same number
// causes no redraw. A change of kind, such as from the integer placeholder to a double, counts as
// a difference even if the numbers agree.
void TValueCollection::SetSourceValue(int32_t row, int32_t source, const TCellValue& value) {
  if (!ValidCell(row, source)) return;
  TCellValue& old = FRows[size_t(row)].cells[size_t(source)].value;
  if (old.index() == value.index()) {
    if (const double* a = std::get_if<double>(&old)) {
      const double b = std::get<double>(value);
      // NaN is unequal to itself, so without the first test a cell without a value would be
      // reported at each computation.
      if ((std::isnan(*a) && std::isnan(b)) || *a == b) return;
    } else if (const int32_t* i = std::get_if<int32_t>(&old)) {
      if (*i == std::get<int32_t>(value)) return;
    }
  }
  old = value;
  SourceValueChanged(row, source);
}

// The entry for computed results: it translates the measurement into its row and drops the number
// when the row is not shown, the cell is disabled or the source is disabled.
void TValueCollection::SetStdValue(TStdMeasurement m, int32_t source, double x) {
  const int32_t row = FStdMeasurementIndex[m];
  if (row >= 0 && GetMeasurementEnabled(row, source) && GetSourceEnabled(source)) SetSourceValue(row, source, x);
}

void TValueCollection::SetUnitInArray(int32_t row, int32_t source, const QString& unit) {
  if (!ValidCell(row, source)) return;
  QString& old = FRows[size_t(row)].cells[size_t(source)].unit;
  if (old == unit) return;
  // The unit is part of the cell's text, so the whole text has to be written again.
  old = unit;
  ShowValueText(row, source);
}

void TValueCollection::SetBoundsInArray(int32_t row, int32_t source, const TBounds& bounds) {
  if (!ValidCell(row, source)) return;
  TBounds& old = FRows[size_t(row)].cells[size_t(source)].bounds;
  // Comparing first keeps handlers from being called when a computation delivers the same bounds
  // again.
  if (old == bounds) return;
  old = bounds;
  DoMeasurementBoundsChanged(row, source);
}

void TValueCollection::SourceValueChanged(int32_t row, int32_t source) {
  SetListCell(row, source, GetValueUnitStr(row, source));
  if (OnSourceValueChanged) OnSourceValueChanged(this, row, source);
}

void TValueCollection::ShowValue(int32_t row, int32_t source) {
  if (FSourceListView) {
    // An enabled cell shows its value and unit, and without a value a dash with the unit. A
    // disabled one shows the dash alone, so the two can be told apart.
    if (GetMeasurementEnabled(row, source))
      SourceValueChanged(row, source);
    else
      SetListCell(row, source, QStringLiteral("-"));
  }
  if (OnMeasurementEnabledChanged) OnMeasurementEnabledChanged(this, row, source);
}

void TValueCollection::DoMeasurementBoundsChanged(int32_t row, int32_t source) {
  if (OnMeasurementBoundsChanged) OnMeasurementBoundsChanged(this, row, source);
}

// Writes the same text as SourceValueChanged but reports a new unit, since the number itself has
// not changed.
void TValueCollection::ShowValueText(int32_t row, int32_t source) {
  SetListCell(row, source, GetValueUnitStr(row, source));
  if (OnUnitChanged) OnUnitChanged(this, row, source);
}
