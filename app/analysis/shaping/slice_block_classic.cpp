/*
 * Copies the samples whose axis positions lie in FRange to the output and sets its size,
 * pre-samples and start value so that they keep their place on the axis. Typed, loaded and
 * graph-derived ranges all end in SetRangeBounds, which replays a new-data change of input 0;
 * SourceChanged then has NewData cut again. Separately, the block follows the selected graph of
 * the main view through events and enables its two range actions only while that graph can supply
 * a range.
 */
#include "analysis/shaping/slice_block_classic.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_cursors.h"
#include "graph/scale_container.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"
#include "ui/editrows/action_rows.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/sourcerows/main_graph_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ioSliceOld {

namespace {
constexpr int32_t kSliceHelpContext = 1442, kSliceImageIndex = 312;
// Two doubles, the low bound first.
constexpr uint32_t kSliceRecordSize = 16;
constexpr double kSliceSpectrumHigh = 1e6;
const TBounds kSliceDefaultRange{0, 1e-6};

// The source's samples per x unit, or 0 when the domain has none or the rate cannot divide.
double SamplesPerUnit(ISource* source) {
  // Both domains answer in samples per unit of x, so the cutting code can share its arithmetic:
  // 48000 per second for a signal at 48000 Hz, 2 per hertz for a spectrum with 2 bins per hertz.
  const TDomain domain = TDomain(source->GetDomain());
  const double rate = domain == dmTime        ? source->GetSampleFrequency()
                      : domain == dmFrequency ? source->GetBinsPerHz()
                                              : 0;
  return rate > 0 && std::isfinite(rate) ? rate : 0;
}

// A sample index from an x distance, rounded halves to even and clamped into 0 .. n before it
// becomes an integer, so that far-off ranges convert without overflow.
int64_t SliceIndex(double samples, int64_t n) {
  const double rounded = std::nearbyint(samples);
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(rounded > 0)) return 0;
  return rounded >= double(n) ? n : int64_t(rounded);
}

bool DomainsMatch(TDXGraph* graph, ISource* source) {
  const TDomain domain = TDomain(source->GetDomain());
  return (graph->GraphType() == gtTime && domain == dmTime) ||
         (graph->GraphType() == gtFrequency && domain == dmFrequency);
}
}  // namespace

TIOSlice::TIOSlice(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kSliceImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_SLICE);
  SetDescriptionID(KXID_CUTS_THE_INPUT_SIGNAL_INTO);
  SetHelpContext(kSliceHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SinksChangedEvent.Add(this, &TIOSlice::OutputSinksChanged);
  if (TDXView* view = MainGraphView()) {
    // Kept so that the destructor unsubscribes from the same view. Without a main view the block
    // still cuts, but follows no graph.
    FView = view;
    view->OnSelectedGraphChanged.Add(this, &TIOSlice::SetGraph);
  }
}

// Removes the subscriptions, which would otherwise call into a destroyed block. Both members are
// QPointers and turn null when their object is deleted first, hence the tests.
TIOSlice::~TIOSlice() {
  if (FView) FView->OnSelectedGraphChanged.Remove(this, &TIOSlice::SetGraph);
  if (FGraph) FGraph->OnEvent().Remove(this, &TIOSlice::GraphEvent);
}

const TPublishedClass* TIOSlice::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOSlice;
    TPublishedClass c(QStringLiteral("TIOSlice"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Range", TypeInfoVariant(), [](const T& s) { return s.GetRange(); },
            [](T& s, const QVariant& v) { s.SetRange(v); })
        .Property("RangeControlStep", [](const T& s) { return const_cast<T&>(s).RangeControlStep(); })
        .Property("RangeUnit", [](const T& s) { return const_cast<T&>(s).RangeUnit(); })
        .Method("UseActiveGraphCursorRange", &T::UseActiveGraphCursorRange)
        .Method("UseActiveGraphVisibleRange", &T::UseActiveGraphVisibleRange);
    return c;
  }();
  return &cls;
}

void TIOSlice::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  auto* range =
      dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, "Range", KXID_RANGE, kUICategorySettings));
  range->AddAttributeControlId(cidEditBoxDualLeftRight);
  range->AddAttributeControlStepAlgorithm(csaFixed);
  items->RegisterInterfaceItem(this, "UseActiveGraphCursorRange", KXID_USE_CURSOR_RANGE, kUICategorySettings);
  items->RegisterInterfaceItem(this, "UseActiveGraphVisibleRange", KXID_USE_VISIBLE_RANGE, kUICategorySettings);
  // The constructor only subscribes to later selections, so the graph already selected is picked
  // up here. This has to come after the registrations, because SetGraph enables or disables the
  // two actions by name.
  SetGraph(FView ? FView->SelectedGraph() : nullptr);
}

TDXGraph* TIOSlice::Graph() const { return FGraph; }

QVariant TIOSlice::GetRange() const { return VarRangeCreate(FRange.rLow, FRange.rHigh); }

void TIOSlice::SetRange(const QVariant& value) {
  const TRangeData range = VarAsRange(value);
  SetRangeBounds(range.Low(), range.High());
}

void TIOSlice::SetRangeBounds(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  // Sorting precedes the comparison, so that 5 and 2 on a range of 2 to 5 count as no change.
  if (a > b) std::swap(a, b);
  if (a == FRange.rLow && b == FRange.rHigh) return;
  FRange = {a, b};
  // FRange is already updated, as the replayed change makes NewData read it. Without a source the
  // range is just stored.
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
  InterfaceItems()->Changed("Range");
}

double TIOSlice::RangeControlStep() {
  const ComPtr<ISource> source = GetSource(0);
  const double rate = source ? SamplesPerUnit(source.get()) : 0;
  // A hundredth of the signal's length in x units: 48000 samples at 48000 Hz last 1 s and give a
  // step of 0.01 s.
  return rate > 0 ? double(source->GetDataSize()) / (rate * 100) : 1;
}

QString TIOSlice::RangeUnit() {
  // The unit follows the output's domain, which SourceConnected copies from the source. With
  // neither a source nor a sink, nothing ties the block to a domain.
  if (GetSourceCount() == 0 && GetOutputObj(0)->GetSinkCount() == 0) return UnitEmpty;
  switch (GetOutputObj(0)->GetDomain()) {
    case dmTime: return UnitSecond;
    case dmFrequency: return UnitHertz;
    default: return UnitEmpty;
  }
}

bool TIOSlice::Compatible(ISource* source) {
  TCustomBaseOutput* output = GetOutputObj(0);
  // Connected sinks pin the domain; a source of another domain would have SourceConnected change
  // it under them.
  if (output->GetSinkCount() > 0 && source->GetDomain() != output->GetDomain()) return false;
  return TCustomMIMO::Compatible(source);
}

TDXGraph* TIOSlice::RangeGraph(TDXGraph* graph) {
  const ComPtr<ISource> source = GetSource(0);
  if (!graph || !source || !DomainsMatch(graph, source.get()) || graph->BottomScales().ScaleCount() < 1) return nullptr;
  return graph;
}

void TIOSlice::UseActiveGraphCursorRange() {
  TDXView* view = MainGraphView();
  TDXGraph* graph = RangeGraph(view ? view->SelectedGraph() : nullptr);
  // Tested here as well as in UpdateActions, so the method does not depend on its action being
  // disabled at the right time.
  if (!graph || !graph->ShowVCursors()) return;
  const TCustomScale* scale = graph->BottomScales().Scales(0);
  const TCustomGraphCursor *first = graph->GetVCursor(0), *second = graph->GetVCursor(1);
  if (!scale || !first || !second) return;
  const double low = scale->MinVal(), span = scale->MaxVal() - low;
  // Cursor positions are fractions of the scale's full span: on a scale from 2 to 10, a cursor at
  // 0.25 lies at 4. The cursors may stand in either order, since SetRangeBounds sorts.
  SetRangeBounds(low + first->Position() * span, low + second->Position() * span);
}

void TIOSlice::UseActiveGraphVisibleRange() {
  TDXView* view = MainGraphView();
  TDXGraph* graph = RangeGraph(view ? view->SelectedGraph() : nullptr);
  if (!graph) return;
  const TCustomScale* scale = graph->BottomScales().Scales(0);
  if (scale) SetRangeBounds(scale->MinVisible(), scale->MaxVisible());
}

void TIOSlice::SetGraph(TDXGraph* graph) {
  // Detaching first keeps a single subscription even when the same graph is selected again.
  if (FGraph) FGraph->OnEvent().Remove(this, &TIOSlice::GraphEvent);
  FGraph = graph;
  if (graph) graph->OnEvent().Add(this, &TIOSlice::GraphEvent);
  UpdateActions();
}

void TIOSlice::GraphEvent(TDXGraph*, TDXGraphEvent event) {
  // These events can change what UpdateActions tests: the domain match, the cursors and the
  // presence of a bottom scale. The source matters too, so connecting and disconnecting call
  // UpdateActions themselves.
  if (event == DXGraphEvent_GraphTypeChanged || event == DXGraphEvent_ShowVCursorsChanged ||
      event == DXGraphEvent_BottomScaleCountChanged)
    UpdateActions();
}

void TIOSlice::UpdateActions() {
  TDXGraph* graph = RangeGraph(FGraph);
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetEnabled("UseActiveGraphCursorRange", graph && graph->ShowVCursors());
  items->SetEnabled("UseActiveGraphVisibleRange", graph != nullptr);
}

void TIOSlice::RangeUnitChanged() { InterfaceItems()->AttributeChanged("Range", QStringLiteral("Unit")); }

// RangeUnit looks at the number of sinks when no source is connected, so the unit may change here.
void TIOSlice::OutputSinksChanged(ISource*) { RangeUnitChanged(); }

void TIOSlice::SourceConnected() {
  const ComPtr<ISource> source = GetSource(0);
  // Set before RangeUnitChanged, because RangeUnit reads the domain from the output.
  GetOutputObj(0)->SetDomain(source->GetDomain());
  // The default of one microsecond is meant for time, so a spectrum replaces it with 0 to 1 MHz. A
  // range that differs from the default is kept.
  if (source->GetDomain() == dmFrequency && FRange == kSliceDefaultRange) SetRangeBounds(0, kSliceSpectrumHigh);
  RangeUnitChanged();
  UpdateActions();
  ConnectClassicSource(false);
}

void TIOSlice::SourceDisconnected() {
  RangeUnitChanged();
  UpdateActions();
  TCustomMIMO::SourceDisconnected();
}

void TIOSlice::SourceChanged(ISource* source, uint32_t changes) {
  // Size, pre-samples and start value are withheld from the base class, because NewData derives
  // the output's own values from the cut.
  TCustomMIMO::SourceChanged(source, changes & ~(change::DataSize | change::PreSamples | change::StartValue));
  if (changes & (change::SampleFrequency | change::DataSize | change::BinsPerHertz))
    InterfaceItems()->AttributeChanged("Range", QStringLiteral("ControlStep"));
  if (changes & (change::NewData | change::DataSize | change::PreSamples | change::StartValue)) {
    NewData(source);
    // Sent last, when the samples and their placement are both in place.
    GetOutputObj(0)->Changed(change::FinalPart);
  }
}

void TIOSlice::NewData(ISource* source) {
  const int64_t n = source->GetDataSize(), pre = source->GetPreSamples();
  const double start = source->GetStartVal();
  const TDomain domain = TDomain(source->GetDomain());
  const double rate = SamplesPerUnit(source);
  int64_t first = 0, count = 0;
  // A rate that cannot divide gives an empty output.
  if (n >= 1 && rate > 0) {
    // In time, the start value belongs to the sample after the pre-samples, so the first sample
    // lies earlier: start 0 with 100 pre-samples at 1000 Hz gives x0 = -0.1. In a spectrum it is
    // the position of sample 0.
    const double x0 = domain == dmTime ? start - double(pre) / rate : start;
    if (!(x0 > FRange.rHigh || x0 + double(n) / rate < FRange.rLow)) {
      first = SliceIndex((FRange.rLow - x0) * rate, n);
      // The end index is exclusive. With x0 = -0.1, 1000 Hz and 1000 samples, a range of -0.05 to
      // 0.2 gives first = 50, end = 300 and count = 250.
      count = std::max<int64_t>(0, SliceIndex((FRange.rHigh - x0) * rate, n) - first);
    }
  }
  TCustomBaseOutput* output = GetOutputObj(0);
  // Must precede the copy below, which writes count values into FData without checking its room.
  SetOutputDataSize(static_cast<TCustomOutput*>(output), count);
  // A cut that begins among the pre-samples keeps the start value and loses only the pre-samples
  // before it: first = 50 of 100 leaves 50. A cut that begins later has none, and its start moves:
  // first = 300 gives 0 + (300 - 100) / 1000 = 0.2.
  if (first < pre) {
    output->SetPreSamples(pre - first);
    output->SetStartVal(start);
  } else {
    output->SetPreSamples(0);
    double shift = 0;
    if (rate > 0) shift = domain == dmTime ? double(first - pre) / rate : double(first) / rate;
    output->SetStartVal(start + shift);
  }
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (count > 0 && x) std::copy(x + first, x + first + count, FData.Data().begin());
}

uint32_t TIOSlice::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  double bounds[2];
  // A record of another length leaves the range alone, and SetRangeBounds screens the loaded
  // numbers like typed ones.
  if (TIFFHelper(AIFF, AChunk).ReadN("SLCE", bounds, kSliceRecordSize) == kSliceRecordSize)
    SetRangeBounds(bounds[0], bounds[1]);
  return result;
}

uint32_t TIOSlice::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  const double bounds[2] = {FRange.rLow, FRange.rHigh};
  TIFFHelper(AIFF, AChunk).Write("SLCE", bounds, kSliceRecordSize);
  return result;
}

}  // namespace ioSliceOld

namespace {
void BuildSliceEditRows(IInterface* AObject, QWidget* AParent) {
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(AObject);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item.get(), AParent);
    const QString name = item->GetItemName();
    // The cast is null for rows of other kinds, which stay at the top level. The names must match
    // those registered in CreateObjects, where both actions directly follow "Range".
    if (auto* action = dynamic_cast<TKxActionEditRowFrame*>(row);
        action &&
        (name == QLatin1String("UseActiveGraphCursorRange") || name == QLatin1String("UseActiveGraphVisibleRange")))
      action->SetIsSubItem(true);
  }
}
}  // namespace

void RegisterSliceEditRows() { RegisterEditRowControlsFunction(ioSliceOld::TIOSlice::kClassGUID, &BuildSliceEditRows); }
