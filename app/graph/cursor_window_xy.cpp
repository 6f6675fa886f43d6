/*
 * Shows one column per XY trace and one row per chosen measurement, with each cell computed from
 * cursor positions, scale bounds and source range. FSources and the columns run in step, as do
 * FMeasurements and the rows; the index arithmetic in UpdateValues depends on both. Setters for
 * cursors, scales and measurements store the new state and then call UpdateValues, which rewrites
 * only the cells of the given axes and source. The clipboard text is computed anew from the same
 * state, while saving keeps the window rectangle and the measurement set but not the traces.
 */
#include "graph/cursor_window_xy.h"

#include "core/iff/iff_stream.h"
#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/resources/small_controls.h"
#include "graph/cursor_window_frame.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/values/std_measurements.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"
#include "signals/source_sink.h"

#include <QHeaderView>
#include <QIcon>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kCopyImageIndex = 10;
// Serves both as the first choice of rows and as the filter for measurements read from storage.
constexpr TStdMeasurements kXYMeasurements =
    SetOf(smLeft) | SetOf(smRight) | SetOf(smRightMinLeft) | SetOf(smTop) | SetOf(smBottom) | SetOf(smTopMinBottom);

bool IsXMeasurement(TStdMeasurement m) { return m == smLeft || m == smRight || m == smRightMinLeft; }

TKxImageList* SharedImages() {
  const int size = ScaleImageSize(16);
  return TGlobalImageLists::GetImageList(size, size);
}

}  // namespace

// For a source range of -10 to 10 and bounds 0.25 to 0.75, the visible part is -5 to 5, so a
// position of 0.1 gives -4.
double CursorValue(ISource* Source, const TBounds& Bounds, double Pos) {
  const double lowest = Source->GetMinVal();
  const double range = Source->GetMaxVal() - lowest;
  const double lo = lowest + Bounds.rLow * range;
  const double hi = lowest + Bounds.rHigh * range;
  return lo + Pos * (hi - lo);
}

TCursorWindowXY::TCursorWindowXY(QWidget* AOwner)
    : TOwnForm(AOwner),
      FActionToolbar(NewCursorToolBar(this)),
      FCursorMeasurementsToolbar(NewCursorToolBar(this)),
      FMeasurementListView(new TKXNoScrollListView(this)) {
  setWindowTitle(QStringLiteral("CursorWindowXY"));
  // A tool window without task-bar button, in front of the main window from its first showing.
  SetShowOnTaskBar(false);
  SetAlwaysOnTop(true);
  resize(403, 225);
  TKxImageList* images = SharedImages();
  if (AppConfigGraphCursorWindowToolbarCopyToClipboard()) {
    FAcCopyToClipboard = new TKXAction(UIString(KXID_COPY_TO_CLIPBOARD), this);
    SetActionImage(FAcCopyToClipboard, images, kCopyImageIndex);
    connect(FAcCopyToClipboard, &QAction::triggered, this, [this] { CopyToClipboardExecute(); });
    FActionToolbar->addAction(FAcCopyToClipboard);
  }
  // The enumeration number travels in the action's data, from which MeasurementItemClick and
  // SetStdMeasurements read it back. The click handler hangs on triggered, which setChecked does
  // not emit, so setting the check marks from code does not start another change.
  for (int i = 0; i <= smTopMinBottom; ++i) {
    const auto m = TStdMeasurement(i);
    QAction* item = FCursorMeasurementsToolbar->addAction(StdMeasurementCaption(m));
    SetActionImage(item, images, StdMeasurementImageIndex(m));
    item->setData(i);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { MeasurementItemClick(item); });
  }
  FActionToolbar->addAction(FAcAlwaysOnTop);

  FMeasurementListView->setRootIsDecorated(false);
  FMeasurementListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FMeasurementListView->setColumnCount(1);
  FMeasurementListView->setHeaderLabels({UIString(KXID_MEASUREMENT)});
  FMeasurementListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* dock = new QHBoxLayout;
  dock->addWidget(FActionToolbar);
  dock->addWidget(FCursorMeasurementsToolbar, 1);
  layout->addLayout(dock);
  layout->addWidget(FMeasurementListView, 1);

  // Comes last because it adds rows to the list and measures both tool bars for the height. The
  // set is still empty here, so each of the six measurements gets its row.
  SetStdMeasurements(kXYMeasurements);
}

TCursorWindowXY::~TCursorWindowXY() = default;

void TCursorWindowXY::TryAdd(TSinkLine* ALine) {
  // Source and scale 0 belong to Y, source and scale 1 to X, so a trace needs both pairs.
  if (!ALine || ALine->GetSourceCount() < 2 || !ALine->GetScale(0) || !ALine->GetScale(1)) return;
  for (const TSourceInfo& entry : FSources)
    if (entry.Line == ALine) return;
  ComPtr<ISource> x = ALine->GetSource(1), y = ALine->GetSource(0);
  if (!x || !y) return;
  // The bounds are kept as taken now; later changes arrive only through ScaleChanged.
  FSources.push_back({ALine, x, ALine->GetScale(1)->Bounds(), y, ALine->GetScale(0)->Bounds()});
  // Column 0 holds the measurement names, so the trace at index i sits in column i + 1. The column
  // must exist before UpdateValues, which skips cells beyond the column count.
  const int column = int(FSources.size());
  FMeasurementListView->setColumnCount(column + 1);
  FMeasurementListView->headerItem()->setText(column, SourceCaption(FSources.back()));
  UpdateValues(x.get(), axX);
  UpdateValues(y.get(), axY);
  RefreshListLayout();
}

void TCursorWindowXY::Remove(TSinkLine* ALine) {
  for (size_t i = 0; i < FSources.size(); ++i) {
    if (FSources[i].Line != ALine) continue;
    const int column = int(i) + 1;
    // Shift the later columns left, headings and cells alike, then drop the last one.
    QTreeWidgetItem* header = FMeasurementListView->headerItem();
    // Removing the first of three traces copies column 2 to 1 and 3 to 2, after which the count
    // falls from 4 to 3. Leaving the texts in place would show the remaining values under the
    // wrong trace.
    for (int c = column; c + 1 < FMeasurementListView->columnCount(); ++c) {
      header->setText(c, header->text(c + 1));
      for (int r = 0; r < FMeasurementListView->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = FMeasurementListView->topLevelItem(r);
        item->setText(c, item->text(c + 1));
      }
    }
    FMeasurementListView->setColumnCount(FMeasurementListView->columnCount() - 1);
    // Erased together with the column so that index and column still match; the loop ends at once,
    // as TryAdd lists a line only once.
    FSources.erase(FSources.begin() + std::ptrdiff_t(i));
    break;
  }
  RefreshListLayout();
}

void TCursorWindowXY::SetVerticalCursorPositions(double APos1, double APos2) {
  // The two cursors may come in either order and may cross while moving. Sorting them gives
  // positions 0.7 and 0.2 as Left 0.2 and Right 0.7.
  FCursorPos.Left = std::min(APos1, APos2);
  FCursorPos.Right = std::max(APos1, APos2);
  UpdateValues(nullptr, axX | axY);
}

void TCursorWindowXY::SetHorizontalCursorPositions(double APos1, double APos2) {
  // Top takes the larger fraction here, the reverse of Left, so that top minus bottom is the upper
  // value less the lower one on a rising range.
  FCursorPos.Top = std::max(APos1, APos2);
  FCursorPos.Bottom = std::min(APos1, APos2);
  UpdateValues(nullptr, axX | axY);
}

void TCursorWindowXY::ScaleChanged(QObject* Sender) {
  // Several traces can share a scale, so the search goes on after a match and each trace refreshes
  // its own copy of the bounds.
  for (TSourceInfo& entry : FSources) {
    TCoupledScale* x = entry.Line->GetScale(1);
    TCoupledScale* y = entry.Line->GetScale(0);
    if (x && Sender == x) {
      entry.BoundsX = x->Bounds();
      UpdateValues(entry.SourceX.get(), axX);
    } else if (y && Sender == y) {
      entry.BoundsY = y->Bounds();
      UpdateValues(entry.SourceY.get(), axY);
    }
  }
}

void TCursorWindowXY::UpdateSourceNames() {
  for (size_t k = 0; k < FSources.size(); ++k)
    FMeasurementListView->headerItem()->setText(int(k) + 1, SourceCaption(FSources[k]));
}

void TCursorWindowXY::SetHorizontalCursorEnabled(bool Value) {
  if (Value == FHorizontalCursorEnabled) return;
  FHorizontalCursorEnabled = Value;
  UpdateValues(nullptr, axY);
}

void TCursorWindowXY::SetVerticalCursorEnabled(bool Value) {
  if (Value == FVerticalCursorEnabled) return;
  FVerticalCursorEnabled = Value;
  UpdateValues(nullptr, axX);
}

void TCursorWindowXY::SetStdMeasurements(TStdMeasurements Value) {
  if (Value == FStdMeasurements) return;
  // Compares old and new set bit by bit and touches only the rows that differ. Added rows go to
  // the end: switching smLeft off and on again moves it below the others.
  for (int i = 0; i <= smTopMinBottom; ++i) {
    const bool was = FStdMeasurements & SetOf(TStdMeasurement(i)), now = Value & SetOf(TStdMeasurement(i));
    if (was && !now) RemoveMeasurementRow(TStdMeasurement(i));
    if (!was && now) AddMeasurementRow(TStdMeasurement(i));
  }
  // Stored before the check marks are set, since they are read from it; this also puts an action
  // right when the set was changed from code.
  FStdMeasurements = Value;
  for (QAction* item : FCursorMeasurementsToolbar->actions())
    item->setChecked(FStdMeasurements & SetOf(TStdMeasurement(item->data().toInt())));
  // A new row has only its caption and icon, so the values are filled in now.
  UpdateValues(nullptr, axX | axY);
}

QString TCursorWindowXY::SourceCaption(const TSourceInfo& entry) const {
  constexpr TNameFlags options = nfAliasIfAvailable | nfShort;
  return JoinedByVersus(entry.SourceY->GetName(0, options), entry.SourceX->GetName(0, options));
}

double TCursorWindowXY::ComputeValue(TStdMeasurement m, const TSourceInfo& entry) const {
  // NaN stands for a value without an enabled cursor; the formatting calls pass kEngNaNAsDash for
  // it.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const auto x = [&](double pos) { return CursorValue(entry.SourceX.get(), entry.BoundsX, pos); };
  const auto y = [&](double pos) { return CursorValue(entry.SourceY.get(), entry.BoundsY, pos); };
  const bool vertical = FVerticalCursorEnabled, horizontal = FHorizontalCursorEnabled;
  switch (m) {
    case smLeft: return vertical ? x(FCursorPos.Left) : nan;
    case smRight: return vertical ? x(FCursorPos.Right) : nan;
    // The difference is taken between the mapped values, not the positions, so it carries the unit
    // of the source.
    case smRightMinLeft: return vertical ? x(FCursorPos.Right) - x(FCursorPos.Left) : nan;
    case smTop: return horizontal ? y(FCursorPos.Top) : nan;
    case smBottom: return horizontal ? y(FCursorPos.Bottom) : nan;
    case smTopMinBottom: return horizontal ? y(FCursorPos.Top) - y(FCursorPos.Bottom) : nan;
    default: return nan;
  }
}

QString TCursorWindowXY::GetValueUnit(TStdMeasurement m, const TSourceInfo& entry) const {
  return IsXMeasurement(m) ? entry.SourceX->GetUnit() : entry.SourceY->GetUnit();
}

void TCursorWindowXY::UpdateValues(ISource* ASource, uint8_t axes) {
  for (size_t i = 0; i < FSources.size(); ++i) {
    const TSourceInfo& entry = FSources[i];
    for (size_t j = 0; j < FMeasurements.size(); ++j) {
      const TStdMeasurement m = FMeasurements[j];
      const bool x = IsXMeasurement(m);
      if (!(axes & (x ? axX : axY))) continue;
      // A null source means every trace. Otherwise all traces that use this source on the
      // measurement's axis are rewritten, not only the one that caused the call.
      if (ASource && !SameObject(ASource, x ? entry.SourceX.get() : entry.SourceY.get())) continue;
      QTreeWidgetItem* item = FMeasurementListView->topLevelItem(int(j));
      if (!item || int(i) + 1 >= FMeasurementListView->columnCount()) continue;
      item->setText(int(i) + 1, FloatToEngString(ComputeValue(m, entry), 6, 3, kEngNaNAsDash) +
                                    UnitToUIString(GetValueUnit(m, entry)));
      item->setTextAlignment(int(i) + 1, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
}

void TCursorWindowXY::AddMeasurementRow(TStdMeasurement m) {
  // List entry and row are appended together; UpdateValues finds the row of a measurement by its
  // index in FMeasurements.
  FMeasurements.push_back(m);
  auto* item = new QTreeWidgetItem(FMeasurementListView);
  item->setText(0, StdMeasurementCaption(m));
  item->setIcon(0, ImageIcon(SharedImages(), StdMeasurementImageIndex(m)));
  AdjustHeight();
}

void TCursorWindowXY::RemoveMeasurementRow(TStdMeasurement m) {
  const auto it = std::find(FMeasurements.begin(), FMeasurements.end(), m);
  if (it == FMeasurements.end()) return;
  // takeTopLevelItem gives up ownership, so the item is deleted here. The row number comes from
  // the iterator and must be worked out before erase invalidates it.
  delete FMeasurementListView->takeTopLevelItem(int(it - FMeasurements.begin()));
  FMeasurements.erase(it);
  AdjustHeight();
}

void TCursorWindowXY::MeasurementItemClick(QAction* Item) {
  // Qt has already switched the check mark when triggered arrives, so isChecked tells the wanted
  // state.
  const TStdMeasurements bit = SetOf(TStdMeasurement(Item->data().toInt()));
  SetStdMeasurements(Item->isChecked() ? FStdMeasurements | bit : FStdMeasurements & ~bit);
}

void TCursorWindowXY::RefreshListLayout() { FMeasurementListView->updateGeometry(); }

void TCursorWindowXY::AdjustHeight(int32_t n) {
  // A negative n asks for the present number of rows.
  if (n < 0) n = FMeasurementListView->topLevelItemCount();
  // The two tool bars stand side by side, so the taller one decides; hints of 24 and 30 reserve
  // 30.
  const int32_t dock = std::max(FActionToolbar->sizeHint().height(), FCursorMeasurementsToolbar->sizeHint().height());
  FixClientHeight(*this, CursorWindowClientHeight(*FMeasurementListView, n, dock));
}

void TCursorWindowXY::FillClipboardText(QStringList& AStrings) {
  QString heading = UIString(KXID_MEASUREMENT);
  // Each trace takes two tab-separated columns, number and unit. The heading ends with an
  // additional tab, leaving the unit column blank so that the next caption stands above its own
  // numbers.
  for (const TSourceInfo& entry : FSources) heading += u'\t' + SourceCaption(entry) + u'\t';
  AStrings << heading;
  for (const TStdMeasurement m : FMeasurements) {
    QString line = StdMeasurementCaption(m);
    for (const TSourceInfo& entry : FSources)
      line += u'\t' + FloatToEngString(ComputeValue(m, entry), 6, 3, kEngTabSeparator | kEngNaNAsDash) +
              UnitToUIString(GetValueUnit(m, entry));
    AStrings << line;
  }
}

void TCursorWindowXY::CopyToClipboardExecute() {
  QStringList lines;
  FillClipboardText(lines);
  // Runs from the action's handler: a missing clipboard is reported, not thrown on.
  try {
    CopyTextToClipboard(lines.join(u'\n'));
  } catch (const std::exception& e) {
    qWarning("%s failed: %s", qUtf8Printable(FAcCopyToClipboard->text()), e.what());
  }
}

uint32_t TCursorWindowXY::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t) {
  // With the flag set, AChunk is the parent: a new chunk is added in it and handed back through
  // the reference. Clearing the flag tells later writers that AChunk is now the window's own
  // chunk.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "CUWI");
    bParentChunk = false;
  }
  SaveWindowRect(AIFF, AChunk, *this);
  if (FStdMeasurements != 0) {
    std::vector<int32_t> codes;
    // The set is written as a list of stored codes, one 32-bit number each, rather than as its bit
    // mask.
    for (int i = 0; i < kStdMeasurementCount; ++i)
      if (FStdMeasurements & SetOf(TStdMeasurement(i))) codes.push_back(StdMeasurementToStoredCode(i));
    AIFF->WriteChunkIn(AChunk, "DWAR", codes.data(), uint32_t(codes.size() * sizeof(int32_t)), true);
  }
  return 0;
}

uint32_t TCursorWindowXY::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t) {
  if (!AIFF || !AChunk) return 0;
  LoadWindowRect(AIFF, AChunk, *this);
  // Without this chunk the present measurements stay.
  if (const PChunkItem chunk = AIFF->FindChunkIn(AChunk, {"DWAR"}, 1)) {
    const QByteArray stored = AIFF->ReadHeldChunkData(chunk);
    // The division drops an incomplete last code: 10 bytes give 2 codes, and the copy takes just 8
    // bytes. An empty chunk skips the copy.
    std::vector<int32_t> codes(size_t(stored.size()) / sizeof(int32_t));
    if (!codes.empty()) std::memcpy(codes.data(), stored.constData(), codes.size() * sizeof(int32_t));
    // Codes map through the stored-code table, which reads unknown codes as a valid measurement;
    // only the six that this window shows become rows.
    TStdMeasurements chosen = 0;
    // Repeated codes fall together in the bit set, so no measurement gets two rows.
    for (const int32_t code : codes) chosen |= SetOf(StdMeasurementFromStoredCode(code));
    SetStdMeasurements(chosen & kXYMeasurements);
  }
  return 0;
}
