/*
 * Keeps the On, Off and Settings buttons in step with an IIR filter that hangs on a source.
 * Filter() is asked anew each time, so the buttons show what is connected and not what was
 * clicked. SetSource subscribes to the source's sinks-changed event and searches its sinks at
 * once; later changes arrive through SourceSinksChanged, the one place that adopts a filter. A
 * click on On or Off therefore only makes or deletes the block, and UpdateButtons puts the display
 * right.
 */
#include "ui/editrows/source_filter_row.h"

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "graph/coupled_scale.h"
#include "graph/dock_layout.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "signals/active_signals.h"
#include "signals/custom_source.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "ui/sourcerows/main_graph_view.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

#include <utility>

namespace {

// The IIR filter block, which the analysis area registers.

// The sides of a graph's value scales.
TAlign SideOf(TSinkLine* line) {
  const TCoupledScale* scale = line->GetScale(0);
  return scale && scale->Position() == opRight ? TAlign::alRight : TAlign::alLeft;
}

// A TCustomSignal is deleted outright; another object is only told to hide, and one without
// IHideNotify is left as it is.
void DeleteSignal(IInterface* object) {
  if (auto* signal = dynamic_cast<TCustomSignal*>(object)) {
    signal->Delete();
    return;
  }
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object)) hide->HideNotify();
}

QToolButton* NewSwitch(QWidget* parent, const QString& text, int left) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setGeometry(left, 2, 50, 21);
  return button;
}

}  // namespace

TSourceFilterEditRowFrame::TSourceFilterEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      FSourceRef(new TObjectRef(nullptr, false), FreeReference),
      FFilterRef(new TObjectRef(nullptr, false), FreeReference) {
  // FSourceEvents is a raw pointer, so it must be dropped before the source goes.
  FSourceRef->OnObjectHiding = [this](TObjectRef*) { DetachFromSource(); };
  FFilterRef->OnObjectRemoved = [this](TObjectRef*) { UpdateButtons(); };
  lblName = new QLabel(UIString(KXID_FILTER), this);
  lblName->move(8, 5);
  lblName->adjustSize();
  sbOn = NewSwitch(this, UIString(KXID_ON), 128);
  sbOff = NewSwitch(this, UIString(KXID_OFF), 184);
  sbSettings = NewSwitch(this, UIString(KXID_SETTINGS_10015B) + QStringLiteral("..."), 270);
  // Exactly one of on and off is down.
  auto* onOff = new QButtonGroup(this);
  for (QToolButton* button : {sbOn, sbOff}) {
    button->setCheckable(true);
    onOff->addButton(button);
  }
  // Qt has already toggled the button when clicked arrives, so the handlers end in UpdateButtons
  // to undo a press that had no effect.
  connect(sbOn, &QToolButton::clicked, this, [this] { RunControlEvent([this] { sbOnClick(); }); });
  connect(sbOff, &QToolButton::clicked, this, [this] { RunControlEvent([this] { sbOffClick(); }); });
  connect(sbSettings, &QToolButton::clicked, this, [this] { RunControlEvent([this] { sbSettingsClick(); }); });
  UpdateButtons();
}

// The callbacks go first, so that releasing the two objects cannot call back through them into a
// row being torn down. SetSource(nullptr) then ends the subscription to a source still held.
TSourceFilterEditRowFrame::~TSourceFilterEditRowFrame() {
  FFilterRef->OnObjectRemoved = nullptr;
  FSourceRef->OnObjectHiding = nullptr;
  SetFilter(nullptr);
  SetSource(nullptr);
}

TSourceFilterEditRowFrame* TSourceFilterEditRowFrame::CreateControl(ISource* ASource, QWidget* parent) {
  auto* row = new TSourceFilterEditRowFrame(parent);
  row->setObjectName(RunTimeControlName(row));
  row->SetSource(ASource);
  return row;
}

ComPtr<ISource> TSourceFilterEditRowFrame::Source() const {
  const ComPtr<IInterface> held = FSourceRef->IFace();
  return held ? QueryAs<ISource>(held.get()) : nullptr;
}

ComPtr<IInterface> TSourceFilterEditRowFrame::Filter() const {
  const ComPtr<IInterface> held = FFilterRef->IFace();
  return held && QueryAs<IIOFilterIIR>(held.get()) ? held : nullptr;
}

// The pointer is cleared as it is read, so a second call, say from the destructor after the source
// has hidden, does nothing.
void TSourceFilterEditRowFrame::DetachFromSource() {
  if (TCustomSource* events = std::exchange(FSourceEvents, nullptr))
    events->SinksChangedEvent.Remove(this, &TSourceFilterEditRowFrame::SourceSinksChanged);
}

void TSourceFilterEditRowFrame::SetSource(ISource* value) {
  if (SameObject(Source().get(), value)) return;
  DetachFromSource();
  // The old filter must be forgotten before the new search: with a filter still known,
  // SourceSinksChanged would check that one and return without looking at the new source's sinks.
  if (Source()) SetFilter(nullptr);
  FSourceRef->SetIFace(value);
  if (!value) return;
  // Sources announce their sinks through the event of their class.
  FSourceEvents = dynamic_cast<TCustomSource*>(value);
  // A source of another class gives a null cast; the row then sees just the sinks present at this
  // moment.
  if (FSourceEvents) FSourceEvents->SinksChangedEvent.Add(this, &TSourceFilterEditRowFrame::SourceSinksChanged);
  SourceSinksChanged(value);
}

void TSourceFilterEditRowFrame::SetFilter(IInterface* filter) {
  if (SameObject(FFilterRef->IFace().get(), filter)) return;
  FFilterRef->SetIFace(filter);
  UpdateButtons();
}

void TSourceFilterEditRowFrame::SourceSinksChanged(ISource* ASource) {
  if (const ComPtr<IInterface> filter = Filter()) {
    // A known filter stays while the row's source still feeds its first input.
    const ComPtr<ISink> sink = QueryAs<ISink>(filter.get());
    // Input 0 decides: a filter rewired to another source, or with no input left, is dropped even
    // if it still exists.
    if (!sink || sink->GetSourceCount() < 1 || !SameObject(sink->GetSource(0).get(), Source().get()))
      SetFilter(nullptr);
    return;
  }
  if (!ASource) return;
  for (int32_t i = 0; i < ASource->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = ASource->GetSink(i);
    // The first matching sink wins; further IIR filters on the same source are passed over.
    if (sink && QueryAs<IIOFilterIIR>(sink.get())) {
      SetFilter(sink.get());
      return;
    }
  }
}

// The button group releases the other button, so checking one is enough.
void TSourceFilterEditRowFrame::UpdateButtons() {
  const bool known = bool(Filter());
  (known ? sbOn : sbOff)->setChecked(true);
  sbSettings->setEnabled(known);
}

void TSourceFilterEditRowFrame::sbOnClick() {
  const ComPtr<ISource> source = Source();
  // With a filter present, or no source to feed one, the click only gets its display restored.
  if (Filter() || !source) {
    UpdateButtons();
    return;
  }
  const ComPtr<ISignal> signal = AvailableSignals().CreateSignal(class_guids::IOFilterIIR);
  const ComPtr<ISink> filter = signal ? QueryAs<ISink>(signal.get()) : nullptr;
  // A signal that was not made, or is no sink, ends here too, before anything is registered.
  if (!filter || filter->ConnectSource(source.get()) != connect_result::Done) {
    // The object that could not be connected goes with its last reference.
    UpdateButtons();
    return;
  }
  signal->SetAutoCreated(true);
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(signal.get());
  const ComPtr<ISource> output = block && block->GetOutputCount() > 0 ? block->GetOutput(0) : nullptr;
  if (auto* outputSource = dynamic_cast<TCustomSource*>(output.get())) outputSource->SetColorMode(cmVariantOfSource);
  ActiveSignals().Add(signal.get());
  if (output) ShowInGraph(output.get());
  ShowObjectEditForm(signal.get());
  UpdateButtons();
}

// Tries three places in turn: beside an existing trace of the source and on the same side, then
// the selected graph if it is a time graph or empty, then a graph asked of the view.
void TSourceFilterEditRowFrame::ShowInGraph(ISource* output) {
  TDXView* view = MainGraphView();
  if (!view) return;
  TDXGraph* selected = view->SelectedGraph();
  // A trace of the channel: in the selected graph first, else the first one.
  TSinkLine* trace = nullptr;
  const ComPtr<ISource> source = Source();
  for (int32_t i = 0; source && i < source->GetSinkCount(); ++i) {
    auto* line = dynamic_cast<TSinkLine*>(source->GetSink(i).get());
    if (!line || !line->Graph()) continue;
    if (line->Graph() == selected) {
      trace = line;
      break;
    }
    if (!trace) trace = line;
  }
  if (trace) {
    trace->Graph()->Add(output, SideOf(trace));
    return;
  }
  if (selected && (selected->GraphType() == gtTime || selected->LineCount() == 0)) {
    selected->Add(output, TAlign::alLeft);
    return;
  }
  TDXGraph* graph = view->CreateEmptyGraph(-1);
  if (graph && graph->LineCount() == 0) graph->Add(output, TAlign::alLeft);
}

void TSourceFilterEditRowFrame::sbOffClick() {
  // Deleting disconnects the filter, so the row forgets it.
  if (const ComPtr<IInterface> filter = Filter()) DeleteSignal(filter.get());
  UpdateButtons();
}

void TSourceFilterEditRowFrame::sbSettingsClick() {
  if (const ComPtr<IInterface> filter = Filter()) ShowObjectEditForm(filter.get());
  UpdateButtons();
}

int TSourceFilterEditRowFrame::GetLeftWidthNeeded() {
  if (lblName->isHidden()) return 0;
  return ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TSourceFilterEditRowFrame::SetLeftWidth(int value) {
  // PlaceButtons reads LeftWidth(), so the base class has to take the new value first.
  TCustomEditRowFrame::SetLeftWidth(value);
  PlaceButtons();
}

void TSourceFilterEditRowFrame::resizeEvent(QResizeEvent* event) {
  TCustomEditRowFrame::resizeEvent(event);
  PlaceButtons();
}

// Splits the space right of the caption into three. With a left width of 100 in a 320 wide row, w
// is (320 - 100 - 10) / 3 = 70: On starts at 99, Off at 169, and Settings at 241 with a width of
// 320 - 241 - 7 = 72. Settings takes what the division leaves over, so the right margin stays 7.
void TSourceFilterEditRowFrame::PlaceButtons() {
  const int left = LeftWidth(), client = width();
  const int w = (client - left - 10) / 3;
  sbOn->setGeometry(left - 1, sbOn->y(), w, sbOn->height());
  sbOff->setGeometry(sbOn->x() + w, sbOff->y(), w, sbOff->height());
  const int settingsLeft = sbOff->x() + w + 2;
  sbSettings->setGeometry(settingsLeft, sbSettings->y(), client - settingsLeft - 7, sbSettings->height());
}
