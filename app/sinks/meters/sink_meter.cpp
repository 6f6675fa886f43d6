/*
 * Keeps a meter window in step with the sources of a value collection: a source has a column,
 * columns sit in rows, and a column keeps one record for each enabled measurement with that
 * measurement's displays. The first source creates the window and the last one to leave frees it.
 * AdjustSourceValues builds the column of a new source, ShowValue adds or removes records as cells
 * are switched, and the change handlers push values, units, bounds and colours into the displays.
 * FColumns, FColumnToRow and the log entries are indexed by source number, so they must grow and
 * shrink together with the source list. A loaded layout waits in FStoredLayout and is used up
 * column by column as the sources connect.
 */
#include "sinks/meters/sink_meter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/objects/kx_object.h"
#include "core/resources/detect_clipping.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/own_form.h"
#include "graph/signal_clipping.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"
#include "sinks/meters/gauge_meter_display.h"
#include "sinks/meters/meter_form.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/meter_layout.h"
#include "sinks/meters/meter_settings.h"
#include "sinks/meters/segment_meter_display.h"
#include "sinks/meters/text_meter_display.h"
#include "workers/bridges/source2.h"

namespace {
constexpr int32_t kHelpContext = 677;
constexpr int32_t kMeterImageIndex = 368;
constexpr int32_t kMinFormWidth = 200;
constexpr TNameFlags kNameOptions = 3;

// Runs a function whenever the watched widget was resized.
class TResizeWatcher : public QObject {
 public:
  // The watched widget becomes the parent, so Qt deletes the watcher together with it and nobody
  // has to keep a pointer.
  TResizeWatcher(QWidget* watched, std::function<void()> onResize) : QObject(watched), FOnResize(std::move(onResize)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) FOnResize();
    // False passes the event on, so the widget still handles its own resize.
    return false;
  }

 private:
  std::function<void()> FOnResize;
};

// Samples that are states rather than numbers are shown as texts only.
bool SourceAllowed(ISource* source) {
  // A source without ISource2, data, array or element type counts as numeric; only an element type
  // with an enumeration makes the result false.
  const auto source2 = QueryAs<ISource2>(source);
  const TKXDataPtr data = source2 ? source2->GetData() : nullptr;
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  return !(array && array->GetElementTypeInfo() && array->GetElementTypeInfo()->enumeration);
}

QString SourceName(ISource* source, TNameFlags options = kNameOptions) {
  const auto object = QueryAs<IKXObject>(source);
  return object ? object->GetName(0, options) : QString();
}

// The caption of a column: the short name leaves the instrument's name out of a channel's.
QString CaptionName(ISource* source, bool shortName) { return SourceName(source, shortName ? 11 : kNameOptions); }

int32_t ImageIndexOf(ISource* source) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(source);
  return object ? object->GetImageIndex() : -1;
}
}  // namespace

// The kinds listed are ratios, a logarithmic level and counts, whose values must not be rescaled
// by an SI prefix. A kind added to the enumeration gets a prefix unless it is listed here.
bool MeasurementAllowsPrefix(TStdMeasurement kind) {
  switch (kind) {
    case smDutyCycle:
    case smDutyCycleInverted:
    case smTHD:
    case smDBm:
    case smPeriodCount:
    case smPulseCount:
    case smPulseCountNegative:
    case smEdgeCountRising:
    case smEdgeCountFalling: return false;
    default: return true;
  }
}

// Tests two ranges of the enumeration, so its order matters: a kind inserted between smFrequency
// and smSlewRate, or between smDBm and smEdgeCountFalling, silently loses the source's resolution.
// Callers then pass resolution 0 to the display.
bool MeasurementUsesSourceResolution(TStdMeasurement kind) {
  return !((kind >= smFrequency && kind <= smSlewRate) || (kind >= smDBm && kind <= smEdgeCountFalling));
}

// A source whose samples are states can only show its momentary value; the result is empty if the
// table does not allow that one either.
TStdMeasurements AllowedMeasurementsFor(TValueCollection& table, ISource* source) {
  const TStdMeasurements allowed = table.CurrentlyAllowedStdMeasurements();
  return SourceAllowed(source) ? allowed : allowed & SetOf(smMomentary);
}

TSinkMeter::TSinkMeter(IInterface* controller) : TValueCollection(controller) {
  FImageIndex = kMeterImageIndex;
  SetNameID(KXID_METER);
  SetDescriptionID(KXID_SHOWS_VALUES_OF_ITS_SOURCES);
  SetHelpContext(kHelpContext);
  FSettings = std::make_unique<TMeterSettings>(static_cast<IMeterSettingsOwner*>(this));
  // The meter works on its own copy, so later changes to its settings leave the defaults alone.
  FSettings->Assign(DefaultMeterSettings());
  SetEnabledDefault(false);
  SetUseSubRange(false);
  // Cursor and level measurements are masked out of the allowed set before the default
  // measurements are chosen.
  SetAllowedStdMeasurements(AllowedStdMeasurements() & ~(kCursorStdMeasurements | kLevelStdMeasurements));
  SetStdMeasurements(GetDefaultMeterStdMeasurements());
}

TSinkMeter::~TSinkMeter() = default;

void TSinkMeter::BeforeDestruction() {
  // Set before anything is torn down: UpdateMinSizes, LayoutRows and ShowValue test it and leave
  // the layout alone while sources and columns disappear.
  FDestroying = true;
  StopLogToDisk();
  TValueCollection::BeforeDestruction();
  // Only the pointers are dropped here. The widgets live below the window, which FreeMeterWindow
  // deletes.
  FColumns.clear();
  FColumnToRow.clear();
  FreeMeterWindow();
}

void TSinkMeter::SetSettings(const TMeterSettings& settings) { FSettings->Assign(settings); }

// Ignored once a source is connected. Window() chooses between form and panel by this flag, so
// switching it while a window exists would make the meter lose sight of that window.
void TSinkMeter::SetOwnForm(bool value) {
  if (GetSourceCount() == 0) FOwnForm = value;
}

// Null while no window exists, which is why the layout and colour methods test the result first.
QWidget* TSinkMeter::Window() const { return FOwnForm ? static_cast<QWidget*>(FForm.data()) : FPanel.data(); }

TOwnForm* TSinkMeter::Form() const { return FForm.data(); }
QWidget* TSinkMeter::Panel() const { return FPanel.data(); }

// Finds the row in the measurement table, not a row of the window. Returns -1 if the meter does
// not hold the kind.
int32_t TSinkMeter::RowOf(TStdMeasurement kind) {
  for (int32_t row = 0; row < GetMeasurementCount(); ++row)
    if (GetMeasurement(row).nStdNum == kind) return row;
  return -1;
}

// ---- Window ----

void TSinkMeter::CreateMeterWindow() {
  QWidget* window;
  FPixelsPerInch = ScreenPixelsPerInch();
  if (FOwnForm) {
    FForm = new TMeterForm(nullptr);
    FForm->setWindowTitle(GetName(1, kNameOptions));
    FForm->OnCloseQuery = [this] { FormCloseQuery(); };
    FForm->OnDestroying = [this] { FormDestroying(); };
    FForm->OnPixelsPerInchChanged = [this](int32_t ppi) { ScaleForPPI(ppi); };
    // Mirrors a change made on the form into the meter. SetAlwaysOnTop in turn sets the form's
    // property, and the round ends because it returns at once when the state is already the same.
    // The form is also the context object, so the connection ends with it.
    QObject::connect(FForm.data(), &TOwnForm::PropertyChanged, FForm.data(),
                     [this](TOwnForm* form, const QString& name) {
                       if (name == QLatin1String("AlwaysOnTop")) SetAlwaysOnTop(form->AlwaysOnTop() ? 0xFFFFFFFF : 0);
                       ItemChanged(name.toLatin1().constData());
                     });
    window = FForm;
  } else {
    FPanel = new QWidget(nullptr);
    window = FPanel;
  }
  window->setAutoFillBackground(true);
  window->resize(10, 10);
  new TResizeWatcher(window, [this] { LayoutRows(); });
  ApplyBackgroundColor();
  AcceptDrops(window);
  // Row 0 exists from the start, and columns without a stored row go there.
  FRows.push_back(new QWidget(window));
  AcceptDrops(FRows.back());
  std::optional<TRect> rect;
  if (FStoredLayout) {
    // Takes the rectangle out of the stored layout, so only the first window after loading uses
    // it. A window created again after all sources were gone does not jump back to the loaded
    // position.
    rect = std::exchange(FStoredLayout->Rect, std::nullopt);
    SetAlwaysOnTop(FStoredLayout->AlwaysOnTop);
  }
  // A panel ends here: it is not shown, and a stored rectangle taken above is not applied to it.
  if (!FForm) return;
  // Needed although SetAlwaysOnTop may have been called above: when the flag was set before the
  // form existed, that call finds no change and returns without touching the new form.
  FForm->SetAlwaysOnTop(FAlwaysOnTop != 0);
  FForm->show();
  if (rect) {
    // The rectangle was stored in pixels of the saving screen, so it is converted from that
    // resolution first and then checked against the desktop. Width and height are kept at 1 or
    // more.
    TRect r = ScaleRectForDpi(*rect, FStoredLayout->PixelsPerInch);
    EnsureRectOnDesktop(r);
    FForm->setGeometry(r.Left, r.Top, std::max(r.Right - r.Left, 1), std::max(r.Bottom - r.Top, 1));
  }
}

QWidget* TSinkMeter::RowForNewColumn(uint32_t row) {
  QWidget* window = Window();
  // Creates all rows up to the wanted one: with only row 0 present, asking for row 2 adds rows 1
  // and 2. A row left without columns has minimum height 0 and takes no room.
  while (FRows.size() <= row) {
    FRows.push_back(new QWidget(window));
    AcceptDrops(FRows.back());
  }
  // Qt keeps a child hidden when it is added to a window that is already visible, so the row must
  // be shown explicitly.
  FRows[row]->show();
  return FRows[row];
}

void TSinkMeter::SetAlwaysOnTop(uint32_t value) {
  // Compares truth, not the number: 1 and 0xFFFFFFFF are both on. The early return also stops the
  // exchange with the form's PropertyChanged signal.
  if ((value != 0) == (FAlwaysOnTop != 0)) return;
  FAlwaysOnTop = value;
  if (actAlwaysOnTop) actAlwaysOnTop->setChecked(value != 0);
  if (FForm) FForm->SetAlwaysOnTop(value != 0);
  ItemChanged("AlwaysOnTop");
}

void TSinkMeter::SetSingleColumn(uint32_t value) {
  if ((value != 0) == (FSingleColumn != 0)) return;
  FSingleColumn = value;
  if (actSingleColumn) actSingleColumn->setChecked(value != 0);
  ItemChanged("SingleColumn");
  // The direction in which the columns add up has changed, so the minimum sizes and the layout are
  // computed afresh.
  UpdateMinSizes();
}

// Called when the form changes its pixel density. Zero, negative and unchanged values are ignored;
// new columns and displays pick up FPixelsPerInch when they are built.
void TSinkMeter::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  FPixelsPerInch = ppi;
  for (TMeterColumn* column : FColumns) {
    for (TCustomMeterDisplay* display : column->AllDisplays()) display->ScaleForPPI(ppi);
    column->ScaleForPPI(ppi);
  }
  UpdateMinSizes();
}

void TSinkMeter::FreeMeterWindow() {
  FRows.clear();
  UnRegisterFormToFront();
  if (FForm) {
    // Cleared before the delete, which would otherwise call FormDestroying and disconnect the
    // sources in the middle of this method.
    FForm->OnDestroying = nullptr;
    // While the form is already being destroyed, FormDestroying disconnects the sources and the
    // last one leads back here; a second delete of the form must not happen then.
    if (!FFormClosing) delete FForm.data();
  }
  FForm = nullptr;
  delete FPanel.data();
}

void TSinkMeter::FormCloseQuery() {
  // The window goes with the meter, which cannot free it inside the window's own close event.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  // The captured reference keeps the meter alive until the queued call has run. The application
  // object is the context rather than the form, so the call is still delivered if the form goes
  // first.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this, keepAlive] { HideNotify(); }, Qt::QueuedConnection);
}

void TSinkMeter::FormDestroying() {
  // Disconnecting the sources may release the last outside reference to the meter; this one holds
  // it until the method has finished with its fields.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  // Tells FreeMeterWindow, reached through DisconnectSources, that the form is already on its way
  // out.
  FFormClosing = true;
  UnRegisterFormToFront();
  DisconnectSources();
  FForm = nullptr;
  FFormClosing = false;
}

void TSinkMeter::ApplyBackgroundColor() {
  QWidget* window = Window();
  // Without a window there is nothing to colour; CreateMeterWindow calls this again for a new one.
  if (!window) return;
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ToQColor(FSettings->BackGroundColor()));
  window->setPalette(palette);
}

void TSinkMeter::ApplyDisplaySettings(uint32_t displayType) {
  for (TMeterColumn* column : FColumns)
    for (TCustomMeterDisplay* display : column->AllDisplays())
      if (display->DisplayType() == displayType) display->Settings()->Assign(FSettings->DisplaySettingsOf(displayType));
}

void TSinkMeter::ApplyCaptionSettings() {
  const bool shortName = FSettings->CaptionSettings().UseShortName();
  // The column number is also the source number, so the caption can be read straight from the
  // source list.
  for (size_t c = 0; c < FColumns.size(); ++c) {
    FColumns[c]->ApplyCaptionSettings(FSettings->CaptionSettings());
    FColumns[c]->SetCaptionText(CaptionName(GetSource(int32_t(c)).get(), shortName));
  }
}

// Gathers the minimum sizes from the columns up to the window. For two columns of 100x50 and 80x60
// with border b, a row needs 180+4b by 60 side by side, and 100 by 110+4b when stacked. Borders
// count only along the direction in which the columns add up.
void TSinkMeter::UpdateMinSizes() {
  QWidget* window = Window();
  if (!window || FDestroying) return;
  int32_t sumHeight = 0, maxWidth = 0;
  for (size_t r = 0; r < FRows.size(); ++r) {
    int32_t w = 0, h = 0;
    for (size_t c = 0; c < FColumns.size(); ++c) {
      if (FColumnToRow[c] != int32_t(r)) continue;
      // A single column stacks the columns of a row; else they stand side by side.
      if (FSingleColumn) {
        h += FColumns[c]->MinHeight() + 2 * TMeterColumn::kBorderWidth;
        w = std::max(w, FColumns[c]->MinWidth());
      } else {
        w += FColumns[c]->MinWidth() + 2 * TMeterColumn::kBorderWidth;
        h = std::max(h, FColumns[c]->MinHeight());
      }
    }
    FRows[r]->setMinimumSize(w, h);
    sumHeight += h;
    maxWidth = std::max(maxWidth, w);
  }
  // The lower limit on the width applies to a form; a panel may become as narrow as its columns
  // allow.
  if (FForm) maxWidth = std::max(maxWidth, kMinFormWidth);
  window->setMinimumSize(maxWidth, sumHeight);
  // Called directly because a new minimum that the window already satisfies causes no resize
  // event, and the rows would keep their old shares.
  LayoutRows();
}

void TSinkMeter::LayoutRows() {
  QWidget* window = Window();
  if (!window || FDestroying) return;
  int64_t sumHeight = 0, sumWidth = 0;
  int32_t caption = 0;
  for (QWidget* row : FRows) {
    sumHeight += row->minimumHeight();
    sumWidth += row->minimumWidth();
  }
  for (TMeterColumn* column : FColumns) caption = std::max(caption, column->CaptionMinHeight());
  const int32_t clientWidth = window->width(), clientHeight = window->height();
  // The caption grows with the smaller of the two scale factors, so it fits in both directions.
  // With one row of minimum 200x100, a window of 600x200 and a caption of 20, the factors are 2
  // and 3, which gives 40. The test for positive sums keeps the divisions defined.
  if (FSettings->ScaleCaption() && sumWidth > 0 && sumHeight > 0)
    FCaptionHeight = FloorToInt(caption * std::min(double(clientHeight) / sumHeight, double(clientWidth) / sumWidth));
  else
    FCaptionHeight = caption;
  // No column has a height yet, so there are no shares to hand out.
  if (sumHeight <= 0) return;
  int32_t top = 0;
  for (size_t r = 0; r < FRows.size(); ++r) {
    QWidget* row = FRows[r];
    // Each row gets a share in proportion to its minimum height, rounded down so that the rows
    // cannot exceed the window. Minimums of 50 and 100 in 301 pixels give 100 and 200; the odd
    // pixel stays free at the bottom.
    const int32_t h = FloorToInt(double(clientHeight) * row->minimumHeight() / double(sumHeight));
    row->setGeometry(0, top, clientWidth, h);
    top += h;
    int64_t sum = 0;
    for (size_t c = 0; c < FColumns.size(); ++c)
      if (FColumnToRow[c] == int32_t(r)) sum += FSingleColumn ? FColumns[c]->MinHeight() : FColumns[c]->MinWidth();
    // A row without columns has nothing to place, and its sum would be the divisor below.
    if (sum <= 0) continue;
    int32_t offset = 0;
    for (size_t c = 0; c < FColumns.size(); ++c) {
      if (FColumnToRow[c] != int32_t(r)) continue;
      if (FSingleColumn) {
        const int32_t ch = FloorToInt(double(h) * FColumns[c]->MinHeight() / double(sum));
        FColumns[c]->setGeometry(0, offset, clientWidth, ch);
        offset += ch;
      } else {
        const int32_t w = FloorToInt(double(clientWidth) * FColumns[c]->MinWidth() / double(sum));
        FColumns[c]->setGeometry(offset, 0, w, h);
        offset += w;
      }
      // All columns receive the same caption height, so captions within a row line up even if
      // their own minimum heights differ.
      FColumns[c]->LayoutColumn(FCaptionHeight);
    }
  }
}

// ---- Sources ----

void TSinkMeter::SourceConnected() {
  // A count of 1 means the source just connected is the first: it decides the domain, and the
  // measurements start again from the defaults before the window appears.
  if (GetSourceCount() == 1) {
    SetDomain(GetSource(0)->GetDomain());
    SetStdMeasurements(GetDefaultMeterStdMeasurements());
    CreateMeterWindow();
    RegisterFormToFront();
  }
  FLog.AppendEntry();
  TValueCollection::SourceConnected();
}

void TSinkMeter::DisconnectingSource(int32_t index) {
  // The log entry goes under the index the source still has, keeping the entries parallel to the
  // source list.
  FLog.RemoveEntry(index);
  TValueCollection::DisconnectingSource(index);
}

void TSinkMeter::SourceDisconnected() {
  TValueCollection::SourceDisconnected();
  if (GetSourceCount() == 0) FreeMeterWindow();
}

void TSinkMeter::AdjustSourceValues() {
  // The new source is taken to be the last in the list, so its index equals the position its
  // column gets in FColumns.
  const int32_t index = GetSourceCount() - 1;
  const ComPtr<ISource> source = GetSource(index);
  if (!Window()) CreateMeterWindow();
  std::optional<TStoredMeterColumn> stored;
  if (FStoredLayout && !FStoredLayout->Columns.empty()) {
    stored = std::move(FStoredLayout->Columns.front());
    // Each stored column serves one source, in the order in which the sources connect. Sources
    // beyond the stored ones get a default column in row 0.
    FStoredLayout->Columns.pop_front();
  }
  const uint32_t rowIndex = stored ? stored->Row : 0;
  auto* column = new TMeterColumn(RowForNewColumn(rowIndex),
                                  CaptionName(source.get(), FSettings->CaptionSettings().UseShortName()));
  AcceptDrops(column);
  column->ApplyCaptionSettings(FSettings->CaptionSettings());
  column->SetCaptionImage(ImageIndexOf(source.get()));
  column->SetCaptionClick([this, column] {
    // The position is looked up at the time of the click, because removing an earlier source
    // shifts the indices; an index captured here would then open the wrong source.
    const auto at = std::find(FColumns.begin(), FColumns.end(), column);
    if (at == FColumns.end()) return;
    const ComPtr<ISource> shown = GetSource(int32_t(at - FColumns.begin()));
    if (ObjectHasEditForm(shown.get())) ShowObjectEditForm(shown.get());
  });
  column->ScaleForPPI(FPixelsPerInch);
  column->OnMinSizeChanged = [this](TMeterColumn*) { UpdateMinSizes(); };
  BindPopup(column, [this, column](const QPoint& at) {
    ColumnPopupPopup(column);
    if (FColumnPopup) FColumnPopup->popup(at);
  });
  column->show();
  // Both vectors must hold the column before any measurement is enabled below, since ShowValue
  // finds it through the source index and ignores a source without a column.
  FColumns.push_back(column);
  FColumnToRow.push_back(int32_t(rowIndex));
  TValueCollection::AdjustSourceValues();
  if (stored) {
    RestoreColumn(column, index, *stored);
    UpdateMinSizes();
    // A restored column shows exactly what was stored, so the choice of default measurements below
    // is skipped.
    return;
  }

  const TStdMeasurements allowed = AllowedMeasurementsFor(*this, source.get());
  TStdMeasurements shared = allowed & GetStdMeasurements();
  auto enable = [&](TStdMeasurement kind) { SetMeasurementEnabled(RowOf(kind), index, true); };
  if (shared) {
    // The new column shows its neighbour's measurements in the neighbour's order first.
    if (index > 0)
      for (const TDisplayMeasurement& record : FColumns[size_t(index - 1)]->FDisplayMeasurements)
        if (shared & SetOf(record.Measurment)) {
          // If the neighbour shows B before A and the shared set is A, B and C, this enables B,
          // then A. Clearing each bit leaves only C for the loop that follows.
          enable(record.Measurment);
          shared &= ~SetOf(record.Measurment);
        }
    for (int m = 0; m < kStdMeasurementCount; ++m)
      if (shared & SetOf(TStdMeasurement(m))) enable(TStdMeasurement(m));
  } else {
    // Nothing the meter measures suits this source, for example a source of states in a meter
    // without momentary values. The first allowed kind is added if necessary and is the only one
    // enabled, so the column does not start empty.
    for (int m = 0; m < kStdMeasurementCount; ++m) {
      if (!(allowed & SetOf(TStdMeasurement(m)))) continue;
      if (RowOf(TStdMeasurement(m)) < 0) Add(TStdMeasurement(m));
      enable(TStdMeasurement(m));
      break;
    }
  }
  UpdateMinSizes();
}

void TSinkMeter::RemoveSourceValues(int32_t source) {
  if (source >= 0 && size_t(source) < FColumns.size()) {
    TMeterColumn* column = FColumns[size_t(source)];
    // Every pass must take away one record, or the loop would not end. Disabling the cell normally
    // does so through ShowValue; the test below handles a record whose cell was already off.
    while (!column->FDisplayMeasurements.empty()) {
      const TStdMeasurement kind = column->FDisplayMeasurements.back().Measurment;
      SetMeasurementEnabled(RowOf(kind), source, false);
      // A record without an enabled cell behind it still goes.
      if (column->Record(kind)) {
        column->RemoveRecord(kind);
        DropMeasurementIfUnused(kind);
      }
    }
    delete column;
    // Erased from both vectors at the same position, so that the later columns again match their
    // sources once the base class has removed this one.
    FColumns.erase(FColumns.begin() + source);
    FColumnToRow.erase(FColumnToRow.begin() + source);
    UpdateMinSizes();
  }
  TValueCollection::RemoveSourceValues(source);
}

void TSinkMeter::DeleteMeasurementRow(int32_t row) {
  // Read before the base class deletes the row. A negative number means the row is no standard
  // measurement and has no records in the columns.
  const int32_t kind = GetMeasurement(row).nStdNum;
  for (int32_t s = 0; s < GetSourceCount(); ++s) {
    SetMeasurementEnabled(row, s, false);
    if (kind >= 0 && size_t(s) < FColumns.size() && FColumns[size_t(s)]->Record(TStdMeasurement(kind))) {
      FColumns[size_t(s)]->RemoveRecord(TStdMeasurement(kind));
      FColumns[size_t(s)]->UpdateMinSize();
    }
  }
  TValueCollection::DeleteMeasurementRow(row);
}

// Takes the kind out of the measurement table as soon as no column has a record of it, so callers
// must remove their own record first.
void TSinkMeter::DropMeasurementIfUnused(TStdMeasurement kind) {
  for (TMeterColumn* column : FColumns)
    if (column->Record(kind)) return;
  Remove(kind);
}

// ---- Storage ----

uint32_t TSinkMeter::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValueCollection::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Nothing is built from the layout yet; CreateMeterWindow and AdjustSourceValues use it when the
  // sources connect.
  FStoredLayout = ReadStoredMeterLayout(AIFF, AChunk);
  SetAlwaysOnTop(FStoredLayout->AlwaysOnTop);
  SetSingleColumn(FStoredLayout->SingleColumn);
  return result;
}

uint32_t TSinkMeter::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValueCollection::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TMeterLayoutToSave layout;
  if (FForm) {
    const QRect g = FForm->geometry();
    // The right and bottom edges are exclusive, one more than QRect's own right() and bottom().
    // CreateMeterWindow gets the size back as Right minus Left, so the window does not shrink with
    // each save.
    layout.Rect = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    layout.PixelsPerInch = ScreenPixelsPerInch();
  }
  layout.AlwaysOnTop = FAlwaysOnTop;
  layout.SingleColumn = FSingleColumn;
  for (size_t c = 0; c < FColumns.size(); ++c) {
    TStoredMeterColumn column;
    column.Row = uint32_t(FColumnToRow[c]);
    // Displays are stored as one flat list, each with its measurement. A record without displays
    // leaves no trace, so its measurement is not enabled when the column is restored.
    for (const TDisplayMeasurement& record : FColumns[c]->FDisplayMeasurements)
      for (const TCustomMeterDisplay* display : record.DisplayLst) {
        TStoredMeterDisplay d;
        d.Type = display->DisplayType();
        d.Kind = record.Measurment;
        d.Color = display->DisplayColor();
        if (const auto* segment = qobject_cast<const TMeterDisplaySegment*>(display)) {
          d.Digits = segment->DigitCount();
          d.Decimals = segment->DecimalCount();
          d.AutoPrefix = segment->AutoPrefix();
        } else if (const auto* gauge = qobject_cast<const TMeterDisplayGauge*>(display); gauge && !gauge->AutoRange()) {
          d.UserRange = std::make_pair(gauge->UserRangeMin(), gauge->UserRangeMax());
        }
        column.Displays.push_back(d);
      }
    layout.Columns.push_back(std::move(column));
  }
  WriteMeterLayout(AIFF, AChunk, layout);
  return result;
}

void TSinkMeter::RestoreColumn(TMeterColumn* column, int32_t source, const TStoredMeterColumn& stored) {
  const ComPtr<ISource> src = GetSource(source);
  for (const TStoredMeterDisplay& d : stored.Displays) {
    if (RowOf(d.Kind) < 0) Add(d.Kind);
    // Looked up again because Add may have refused the kind.
    const int32_t row = RowOf(d.Kind);
    // A kind the meter does not allow gets no display.
    if (row < 0) continue;
    if (!GetMeasurementEnabled(row, source)) {
      // Keeps ShowValue from adding its default display to the new record; the stored displays are
      // added below instead. Two stored displays of one kind enable the cell once and share a
      // record.
      FAddDisplayWhenMeasurementEnables = false;
      SetMeasurementEnabled(row, source, true);
      FAddDisplayWhenMeasurementEnables = true;
    }
    // Fetched anew for each display, since enabling a measurement appends to the record list and
    // may move its elements.
    TDisplayMeasurement* record = column->Record(d.Kind);
    if (!record) continue;
    TCustomMeterDisplay* display = CreateDisplay(column, d.Type, row, source);
    display->SetDisplayColor(d.Color);
    if (auto* segment = qobject_cast<TMeterDisplaySegment*>(display)) {
      const bool automatic = segment->SegmentSettings()->AutoDigitCount();
      // Counts absent from the stored data become -1, which is automatic, if the settings ask for
      // automatic digits; otherwise they become 6 digits and 3 decimals.
      segment->SetDigitCount(d.Digits.value_or(automatic ? -1 : TMeterDisplaySegment::kDefaultDigits));
      segment->SetDecimalCount(d.Decimals.value_or(automatic ? -1 : TMeterDisplaySegment::kDefaultDecimals));
      // With resolution 0 CreateDisplay has already set the prefix according to the kind, so the
      // stored choice matters only for displays that have a resolution.
      if (segment->Resolution() != 0 && MeasurementAllowsPrefix(d.Kind))
        segment->SetAutoPrefix(d.AutoPrefix.value_or(true));
    } else if (auto* gauge = qobject_cast<TMeterDisplayGauge*>(display); gauge && d.UserRange) {
      gauge->SetUserRangeMin(d.UserRange->first);
      gauge->SetUserRangeMax(d.UserRange->second);
      gauge->SetAutoRange(false);
    }
    record->DisplayLst.push_back(display);
    column->UpdateMinSize();
  }
}

// ---- Values ----

std::vector<TCustomMeterDisplay*> TSinkMeter::DisplaysOf(int32_t row, int32_t source) {
  // Returns a copy of the list, empty for a row that is no standard measurement, a source without
  // a column or a kind without a record. Callers can therefore loop without checking.
  const int32_t kind = GetMeasurement(row).nStdNum;
  if (kind < 0 || source < 0 || size_t(source) >= FColumns.size()) return {};
  const TDisplayMeasurement* record = FColumns[size_t(source)]->Record(TStdMeasurement(kind));
  return record ? record->DisplayLst : std::vector<TCustomMeterDisplay*>{};
}

void TSinkMeter::ShowDisplayValue(TCustomMeterDisplay* display, int32_t row, int32_t source) {
  if (GetValueIsNumeric(row, source))
    display->SetValue(GetSourceValueFromArray(row, source));
  else
    display->SetDisplayStr(GetValueStr(row, source));
}

// Builds and shows a display but does not enter it in a record; the caller must do that, or later
// values will not reach it. The cell should be enabled beforehand. An unknown type gives a segment
// display.
TCustomMeterDisplay* TSinkMeter::CreateDisplay(TMeterColumn* column, uint32_t type, int32_t row, int32_t source) {
  const ComPtr<ISource> src = GetSource(source);
  const auto kind = TStdMeasurement(GetMeasurement(row).nStdNum);
  TCustomMeterDisplay* display;
  if (type == mdtGauge)
    display = new TMeterDisplayGauge(column);
  else if (type == mdtText)
    display = new TMeterDisplayText(column);
  else
    display = new TMeterDisplaySegment(column);
  display->OnCurrentColorChanged = [this](TCustomMeterDisplay*) { Changed(change::Color); };
  display->SetValueUnit(GetUnitFromArray(row, source));
  display->SetCaption(GetMeasurement(row).Caption);
  if (src) display->SetSourceColor(src->GetColor());
  const TBounds bounds = GetBoundsFromArray(row, source);
  display->SetMinMaxValue(bounds.rLow, bounds.rHigh);
  // Resolution 0 stands for a measurement that does not inherit the source's resolution; the next
  // line then lets the kind alone decide about the prefix.
  display->SetResolution(src && MeasurementUsesSourceResolution(kind) ? int32_t(src->GetResolution()) : 0);
  if (display->Resolution() == 0) display->SetAutoPrefix(MeasurementAllowsPrefix(kind));
  ShowDisplayValue(display, row, source);
  display->SetWarning(GetMeterWarningText(src.get()));
  display->ScaleForPPI(FPixelsPerInch);
  display->OnMinSizeChanged = [column](TCustomMeterDisplay*) { column->UpdateMinSize(); };
  AcceptDrops(display);
  display->Settings()->Assign(FSettings->DisplaySettingsOf(display->DisplayType()));
  if (auto* segment = qobject_cast<TMeterDisplaySegment*>(display))
    segment->SetValueIsInt(kCountMeasurements & SetOf(kind));
  BindPopup(display, [this, display](const QPoint& at) {
    DisplayPopupPopup(display);
    if (FDisplayPopup) FDisplayPopup->popup(at);
  });
  display->CreateWnd();
  display->show();
  return display;
}

// Brings the records in line with the enabled cells: a cell switched on without a record gets one,
// and a cell switched off loses its record and displays. Calling it again for an unchanged cell
// only refreshes the layout.
void TSinkMeter::ShowValue(int32_t row, int32_t source) {
  TValueCollection::ShowValue(row, source);
  const int32_t kind = GetMeasurement(row).nStdNum;
  if (kind < 0 || source < 0 || size_t(source) >= FColumns.size()) return;
  TMeterColumn* column = FColumns[size_t(source)];
  if (GetMeasurementEnabled(row, source)) {
    if (!column->Record(TStdMeasurement(kind))) {
      column->FDisplayMeasurements.push_back({TStdMeasurement(kind), {}});
      if (FAddDisplayWhenMeasurementEnables) {
        const uint32_t type = SourceAllowed(GetSource(source).get()) ? mdtSegment : mdtText;
        TCustomMeterDisplay* display = CreateDisplay(column, type, row, source);
        column->FDisplayMeasurements.back().DisplayLst.push_back(display);
      }
    }
  } else if (column->Record(TStdMeasurement(kind))) {
    column->RemoveRecord(TStdMeasurement(kind));
    // This may remove the measurement's row and shift those after it, so the rest of the method
    // works with the column and no longer with the row number.
    DropMeasurementIfUnused(TStdMeasurement(kind));
  }
  if (FDestroying) return;
  column->UpdateMinSize();
  LayoutRows();
}

void TSinkMeter::SourceResolutionChanged(int32_t row, int32_t source) {
  const ComPtr<ISource> src = GetSource(source);
  const auto kind = TStdMeasurement(GetMeasurement(row).nStdNum);
  const int32_t resolution = src && MeasurementUsesSourceResolution(kind) ? int32_t(src->GetResolution()) : 0;
  for (TCustomMeterDisplay* display : DisplaysOf(row, source)) display->SetResolution(resolution);
}

void TSinkMeter::SourceValueChanged(int32_t row, int32_t source) {
  for (TCustomMeterDisplay* display : DisplaysOf(row, source)) ShowDisplayValue(display, row, source);
}

void TSinkMeter::DoMeasurementBoundsChanged(int32_t row, int32_t source) {
  TValueCollection::DoMeasurementBoundsChanged(row, source);
  const TBounds bounds = GetBoundsFromArray(row, source);
  for (TCustomMeterDisplay* display : DisplaysOf(row, source)) display->SetMinMaxValue(bounds.rLow, bounds.rHigh);
}

void TSinkMeter::ShowValueText(int32_t row, int32_t source) {
  TValueCollection::ShowValueText(row, source);
  const auto kind = TStdMeasurement(GetMeasurement(row).nStdNum);
  for (TCustomMeterDisplay* display : DisplaysOf(row, source)) {
    // Can switch the prefix off but never on, so a user's choice to do without it survives a
    // change of unit.
    display->SetAutoPrefix(display->AutoPrefix() && MeasurementAllowsPrefix(kind));
    display->SetValueUnit(GetUnitFromArray(row, source));
  }
  if (source >= 0 && size_t(source) < FColumns.size()) FColumns[size_t(source)]->UpdateMinSize();
}

QString TSinkMeter::GetMeterWarningText(ISource* source) {
  if (!source || GetSourceWarningFlags(source) == 0) return {};
  return FormatText(TextOrDefault(KXID_ERROR_10057A, QStringLiteral("%s")), {GetSourceWarningText(source)});
}

void TSinkMeter::Changed(uint32_t changes) {
  // The caption names the meter and its sources: a new name, alias or source renames the window.
  if ((changes & change::General) && FForm) FForm->setWindowTitle(GetName(1, kNameOptions));
  TValueCollection::Changed(changes);
}

void TSinkMeter::SourceChanged(ISource* source, uint32_t changes) {
  TValueCollection::SourceChanged(source, changes);
  const int32_t index = IndexOfSource(source);
  // The base class may report a source that has no column at this moment; there is nothing to
  // update then.
  if (index < 0 || size_t(index) >= FColumns.size()) return;
  ShowWhetherSourceIsFed(source, index);
  const std::vector<TCustomMeterDisplay*> displays = FColumns[size_t(index)]->AllDisplays();
  if (changes & change::General)
    FColumns[size_t(index)]->SetCaptionText(CaptionName(source, FSettings->CaptionSettings().UseShortName()));
  if (changes & change::Color) FColumns[size_t(index)]->SetCaptionImage(ImageIndexOf(source));
  if (changes & change::NewData) {
    const QString warning = GetMeterWarningText(source);
    for (TCustomMeterDisplay* display : displays) display->SetWarning(warning);
  }
  if (changes & change::Color)
    for (TCustomMeterDisplay* display : displays) display->SetSourceColor(source->GetColor());
  // New data only, not a recomputation the value table asked for.
  if (FLog.Enabled() && (changes & 0x80008000u) == 0x80000000u) LogSource(index);
}

void TSinkMeter::ShowWhetherSourceIsFed(ISource* source, int32_t index) {
  // An output answers for its block (it is aggregated into it); other sources answer no sink.
  const ComPtr<ISink> block = QueryAs<ISink>(source);
  if (!block) return;
  // Values are cleared only if the block had an input earlier. A block that was never fed, such as
  // a generator without inputs, would otherwise lose its values at every change.
  TMeterColumn* column = FColumns[size_t(index)];
  if (block->GetSourceCount() > 0)
    column->FSourceWasFed = true;
  else if (column->FSourceWasFed)
    ClearSourceValues(index);
}

// Reports the colour common to all displays of a source, a special value if they differ, and
// another if the source has no column or no displays.
TColor TSinkMeter::GetInputColor(int32_t index) {
  if (index < 0 || index >= GetSourceCount() || size_t(index) >= FColumns.size()) return kNoInputColor;
  const std::vector<TCustomMeterDisplay*> displays = FColumns[size_t(index)]->AllDisplays();
  if (displays.empty()) return kNoInputColor;
  const TColor colour = displays.front()->CurrentColor();
  for (const TCustomMeterDisplay* display : displays)
    if (display->CurrentColor() != colour) return kMixedInputColor;
  return colour;
}

// ---- Log to disk ----

void TSinkMeter::StartLogToDisk() {
  FLog.Start(Window(), GetSourceCount());
  UpdateLogItems();
}

void TSinkMeter::StopLogToDisk() {
  FLog.Stop();
  UpdateLogItems();
}

void TSinkMeter::LogSource(int32_t index) {
  const ComPtr<ISource> source = GetSource(index);
  if (!source) return;
  // Read once, so that the header and the fields agree on whether the line ends with a warning
  // column.
  const bool clipping = DetectClippingEnabled();
  QStringList header{UIString(KXID_TIME_100258)};
  for (const TDisplayMeasurement& record : FColumns[size_t(index)]->FDisplayMeasurements)
    header << StdMeasurementCaption(record.Measurment);
  if (clipping) header << UIString(KXID_WARNING);

  double t = source->GetDateTime();
  // Moves the time stamp from the recording's reference time to the end of its data. The time
  // counts in days, hence the division by 86400: 1000 samples with 200 before the reference, at
  // 1000 per second and start 0, add 0.8 seconds. Without a date or a sample rate the time stays
  // as it is.
  if (t > 0 && source->GetDomain() == dmTime && source->GetSampleFrequency() != 0) {
    const auto collector = QueryAs<IDataCollector>(source.get());
    // A collector may still be filling its buffer, so its count of samples present is used rather
    // than the full data size.
    const int64_t n = collector ? collector->GetSamplesInBuffer() : source->GetDataSize();
    t += (source->GetStartVal() + double(n - source->GetPreSamples()) / source->GetSampleFrequency()) / 86400.0;
  }
  QStringList fields{MeterLogTimeStamp(t)};
  // Walks the records in the same order as the header did, so each value lands under its own
  // caption whatever the order of the table's rows.
  for (const TDisplayMeasurement& record : FColumns[size_t(index)]->FDisplayMeasurements) {
    for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
      if (GetMeasurement(row).nStdNum != record.Measurment) continue;
      fields << (GetValueIsNumeric(row, index) ? MeterLogNumber(GetSourceValueFromArray(row, index))
                                               : MeterLogText(GetValueStr(row, index)));
    }
  }
  if (clipping) fields << MeterLogWarning(GetMeterWarningText(source.get()));
  FLog.WriteLine(index, SourceName(source.get()), header, fields);
}
