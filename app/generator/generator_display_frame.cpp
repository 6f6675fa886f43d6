/*
 * Builds a column of value rows from a generator's numeric properties and keeps a preview graph
 * beside it up to date. SetGenerator is the one way to bind and unbind: it drops the old change
 * handler, reference and rows, then adds rows for the new generator, fixes the preview's range and
 * has everything computed once. Later changes arrive through SettingsChangedHandler and go to the
 * preview. The colours in FSettings are kept apart from the generator, so rows built later take
 * them too. The vertical layout holds the spacer and rows and ends in a stretch.
 */
#include "generator/generator_display_frame.h"

#include "core/objects/object_references.h"
#include "generator/custom_fg.h"
#include "generator/generator_property_row_connected.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/sink_line.h"
#include "objectmodel/items/item_list_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "ui/up_down_segment_display.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDisplayColumnWidth = 416, kAppearanceColumnWidth = 200, kDisplayRowHeight = 30, kDisplaySpacerHeight = 8,
              kPreviewHorizontalDivisions = 10, kPreviewVerticalDivisions = 8, kPreviewViewBorder = 8,
              kPreviewGraphBorder = 1;

// A plain widget paints its Window colour only with auto-fill on, so the palette alone would show
// nothing.
void SetBackground(QWidget* widget, TColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

TGeneratorDisplayFrame::TGeneratorDisplayFrame(QWidget* parent)
    : QWidget(parent),
      FGeneratorRef(new TObjectRef(nullptr, false), FreeReference),
      FPreview(std::make_unique<TGeneratorPreview>()),
      FView0(new QFrame(this)),
      FProperties(new QScrollArea(FView0)),
      FColumn(new QWidget),
      FColumnLayout(new QVBoxLayout(FColumn)),
      FView(new TDXView(FView0)) {
  // When the generator goes away, this drops the frame's pointers, change handler and rows through
  // the usual unbinding.
  FGeneratorRef->OnObjectHiding = [this](TObjectRef*) { SetGenerator(nullptr); };
  FSettings.SetLCDColors(CurrentGeneratorDisplaySettings()->LCDColors());

  auto* frameLayout = new QHBoxLayout(this);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(FView0);
  FView0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* viewLayout = new QHBoxLayout(FView0);
  viewLayout->setContentsMargins(4, 4, 4, 4);
  viewLayout->setSpacing(0);
  viewLayout->addWidget(FView, 1);
  viewLayout->addWidget(FProperties);

  FProperties->setFixedWidth(kDisplayColumnWidth);
  // The rows' tags take the Tab focus; the column itself shows none.
  FProperties->setFocusPolicy(Qt::NoFocus);
  FProperties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FProperties->setFrameStyle(QFrame::NoFrame);
  FProperties->setWidgetResizable(true);
  FColumnLayout->setContentsMargins(0, 0, 0, 0);
  FColumnLayout->setSpacing(0);
  // The stretch stays the last item and pushes the rows up. Insertions therefore go to count() -
  // 1, just before it.
  FColumnLayout->addStretch(1);
  FProperties->setWidget(FColumn);

  // The preview is a picture: the user does not work in it.
  FView->setEnabled(false);
  FView->SetBorderWidth(kPreviewViewBorder);
  FGraph = FView->GetEmptyGraph(-1);
  if (FGraph) {
    FGraph->SetBorderWidth(kPreviewGraphBorder);
    FGraph->Settings().SetShowLegend(false);
    FGraph->Settings().SetShowMarkers(false);
    FGraph->SetShowControls(false);
    FGraph->SetDrawStyle(dsNoInterpolation);
    FGraph->Grid().Visible = true;
    FGraph->Grid().SetnHorDivs(kPreviewHorizontalDivisions);
    FGraph->Grid().SetnVerDivs(kPreviewVerticalDivisions);
    FTrace = FGraph->Add(FPreview->Output().get(), TAlign::alLeft);
    // The generator's output window, not the data, sets the trace's range.
    if (FTrace)
      if (TCoupledScale* scale = FTrace->GetScale(0)) scale->SetRangeFixed(true);
  }
  SetColors(FSettings.LCDColors());
}

// Unbinding comes first, because the generator's settings hold a handler with this frame's raw
// pointer. The view is a child widget that QWidget deletes only after the members are gone, so its
// graph is cleared here while the preview that feeds the trace still exists.
TGeneratorDisplayFrame::~TGeneratorDisplayFrame() {
  SetGenerator(nullptr);
  FGeneratorRef->OnObjectHiding = nullptr;
  if (FGraph) FView->Clear();
}

// The cast drops the spacer, which is a plain widget, and the stretch, whose widget() is null.
QList<TGeneratorPropertyRowConnected*> TGeneratorDisplayFrame::Rows() const {
  QList<TGeneratorPropertyRowConnected*> rows;
  for (int i = 0; i < FColumnLayout->count(); ++i)
    if (auto* row = qobject_cast<TGeneratorPropertyRowConnected*>(FColumnLayout->itemAt(i)->widget())) rows << row;
  return rows;
}

void TGeneratorDisplayFrame::SetGenerator(IFunctionGenerator* generator) {
  // Binding the same generator again keeps its rows; to rebuild them, it has to be unbound first.
  if (generator == FGenerator.get()) return;
  if (FGeneratorCurrent)
    FGeneratorCurrent->RemoveChangeHandler({this, &TGeneratorDisplayFrame::SettingsChangedHandler});
  FGeneratorCurrent = nullptr;
  FGenerator = generator;
  FGeneratorRef->SetIFace(generator);
  ClearRows();
  if (!generator) return;
  FSpacer = new QWidget(FColumn);
  FSpacer->setFixedHeight(kDisplaySpacerHeight);
  SetBackground(FSpacer, FSettings.BackGroundColor());
  FColumnLayout->insertWidget(FColumnLayout->count() - 1, FSpacer);
  AddRows(generator);
  FGeneratorCurrent = generator->GetCurrent();
  if (!FGeneratorCurrent) return;
  FGeneratorCurrent->AddChangeHandler({this, &TGeneratorDisplayFrame::SettingsChangedHandler});
  // The output window goes to the scale and to the preview before the first computation. The
  // scale's range is fixed, so it would not follow the data by itself.
  const double low = FGeneratorCurrent->GetOutputValueMin(), high = FGeneratorCurrent->GetOutputValueMax();
  if (FTrace)
    if (TCoupledScale* scale = FTrace->GetScale(0)) scale->SetMinMaxVal(low, high);
  FPreview->SetOutputWindow(low, high);
  // All bits set: the preview treats every setting as changed and starts from the full state.
  GeneratorSettingsChanged(~TSettingMask(0));
}

// Deleting a widget also takes its item out of the layout, so the loop runs from the end to keep
// the remaining indices valid.
void TGeneratorDisplayFrame::ClearRows() {
  for (int i = FColumnLayout->count() - 1; i >= 0; --i)
    if (QWidget* widget = FColumnLayout->itemAt(i)->widget()) delete widget;
  FSpacer = nullptr;
}

void TGeneratorDisplayFrame::AddRows(IFunctionGenerator* generator) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(generator);
  if (!items) return;
  const ComPtr<IKxInterfaceItemList> sorted = SortInterfaceItemList(items.get(), false);
  // Null for generators of another class; their rows work without a dry run.
  auto* device = dynamic_cast<TCustomFG*>(generator);
  // Walking the sorted list backwards puts the last categories at the top of the column.
  for (int32_t i = sorted->GetCount() - 1; i >= 0; --i) {
    const ComPtr<IKxInterfaceItem> item = sorted->GetInterfaceItem(i);
    const ComPtr<IKxProperty> property = item ? QueryAs<IKxProperty>(item.get()) : nullptr;
    if (!property || !PropertyIsNumeric(property.get())) continue;
    auto* row = new TGeneratorPropertyRowConnected(FColumn);
    row->setFixedHeight(kDisplayRowHeight);
    row->SetLCDColors(FSettings.LCDColors());
    // The row joins the layout before it gets its property, so a width change reported while the
    // property is set already counts this row.
    row->OnUnitWidthChanged = [this](TGeneratorPropertyRow*) { AlignUnitWidths(); };
    FColumnLayout->insertWidget(FColumnLayout->count() - 1, row);
    row->SetKxProperty(property.get());
    if (device) row->SetDryRun(GeneratorSettingsDryRun(device->CurrentSettings(), property.get()));
  }
  AlignUnitWidths();
}

// Takes two passes, since the widest unit must be known before it can be set on the rows, and a
// row's minimum width is read only after its unit width has been set.
void TGeneratorDisplayFrame::AlignUnitWidths() {
  const QList<TGeneratorPropertyRowConnected*> rows = Rows();
  int widest = 0;
  for (const TGeneratorPropertyRowConnected* row : rows) widest = std::max(widest, row->UnitWidth());
  int rowWidth = 0;
  for (TGeneratorPropertyRowConnected* row : rows) {
    row->SetUnitWidthMin(widest);
    rowWidth = std::max(rowWidth, row->minimumWidth());
  }
  // Fonts larger than the design's need a wider column than its 416 pixels.
  if (FProperties->width() != kAppearanceColumnWidth)
    FProperties->setFixedWidth(
        std::max(kDisplayColumnWidth, rowWidth + FProperties->verticalScrollBar()->sizeHint().width()));
}

void TGeneratorDisplayFrame::SettingsChangedHandler(void* frame, IInterface*, uint64_t changes) {
  static_cast<TGeneratorDisplayFrame*>(frame)->GeneratorSettingsChanged(changes);
}

void TGeneratorDisplayFrame::GeneratorSettingsChanged(TSettingMask changes) {
  if (FGeneratorCurrent) FPreview->SettingsChanged(FGenerator.get(), *FGeneratorCurrent, changes);
}

void TGeneratorDisplayFrame::SetColors(const TLCDColors& colors) {
  // Stored first, because AddRows and the spacer take their colours from here when a generator is
  // bound later.
  FSettings.SetLCDColors(colors);
  SetBackground(FView, colors.BackGround);
  if (FGraph) {
    FGraph->Settings().SetBackGndColor(colors.BackGround);
    FGraph->Settings().GridSettings().SetColor(colors.Half);
    FGraph->SetColor(colors.Half);
  }
  // A shown view lays its graph out anew, so the graph repaints in the new colours.
  if (FView->isVisible()) {
    const int32_t border = FView->BorderWidth();
    FView->SetBorderWidth(border - 1);
    FView->SetBorderWidth(border);
  }
  if (FTrace) FTrace->SetColor(colors.On);
  SetBackground(FColumn, colors.BackGround);
  SetBackground(FProperties, colors.BackGround);
  if (FSpacer) SetBackground(FSpacer, colors.BackGround);
  for (TGeneratorPropertyRowConnected* row : Rows()) row->SetLCDColors(colors);
}

// Lowers the counts but does not raise them: a row with 2 decimals keeps 2. The narrow width set
// at the end also serves as a mark, as AlignUnitWidths leaves a column of just this width alone.
void TGeneratorDisplayFrame::FormatForSetGeneratorAppearance() {
  for (TGeneratorPropertyRowConnected* row : Rows()) {
    TUpDownSegmentDisplay* display = row->Display();
    display->SetDecimalCount(std::min(display->DecimalCount(), 3));
    display->SetDigitCount(std::min(display->DigitCount(), 6));
  }
  FProperties->setFixedWidth(kAppearanceColumnWidth);
}
