/*
 * Ties a source to the trace that shows it in the selected graph, and keeps two check boxes in
 * step with that trace. Changes of the selected graph, of the source's sinks or of the last
 * trace's sources lead to FindLine, which searches the graph and hands the result to SetLine;
 * UpdateState then sets the boxes from the fields. Clicks go the other way and change the graph or
 * the trace. The object references report when the source or a trace hides, so that the raw
 * pointers beside them can be cleared.
 */
#include "ui/sourcerows/source_to_graph_edit_row.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "signals/custom_source.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "ui/sourcerows/main_graph_view.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using TRef = std::unique_ptr<TObjectRef, void (*)(TObjectRef*)>;
TRef NewReference() { return TRef(new TObjectRef(nullptr, false), FreeReference); }

// An object that refuses the reference leaves it empty instead of passing the exception on; a
// caller that needs to know looks at HasRef afterwards, as SetSource does.
void Point(TObjectRef& reference, IInterface* object) {
  try {
    reference.SetIFace(object);
  } catch (const Exception&) {
    reference.SetIFace(nullptr);
  }
}

IInterface* LineUnknown(TSinkLine* line) { return line ? line->OwnUnknown() : nullptr; }

// A channel in the upper half of its instrument's channels gets its scale on the right.
TAlign ScaleSideOf(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : ComPtr<IInstrument>();
  // Channel numbers count from 0. With 4 channels the limit is (4 + 1) / 2 = 2, so numbers 0 and 1
  // go left and 2 and 3 go right; with 3 channels only number 2 goes right.
  if (instrument && channel->GetChannelNr() + 1 > int32_t((instrument->GetChannelCount() + 1) / 2))
    return TAlign::alRight;
  return TAlign::alLeft;
}

}  // namespace

TSourceToGraphEditRowFrame::TSourceToGraphEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner), FSourceRef(NewReference()), FLineRef(NewReference()), FLineOldRef(NewReference()) {
  lblName = new QLabel(UIString(KXID_TRACE), this);
  lblName->move(ScaleForDpi(8), ScaleForDpi(5));
  lblName->adjustSize();
  chkOn = new QCheckBox(this);
  chkOn->setGeometry(ScaleForDpi(152), ScaleForDpi(3), ScaleForDpi(17), ScaleForDpi(17));
  chkVisible = new QCheckBox(UIString(KXID_VISIBLE_100521), this);
  chkVisible->setGeometry(ScaleForDpi(152), ScaleForDpi(26), ScaleForDpi(145), ScaleForDpi(17));
  resize(width(), ScaleForDpi(53));
  connect(chkOn, &QCheckBox::clicked, this, [this] { RunControlEvent([this] { chkOnClick(); }); });
  connect(chkVisible, &QCheckBox::clicked, this, [this] { RunControlEvent([this] { chkVisibleClick(); }); });
  FSourceRef->OnObjectHiding = [this](TObjectRef*) {
    if (FSourceEvents) FSourceEvents->SinksChangedEvent.Remove(this, &TSourceToGraphEditRowFrame::SourceSinksChanged);
    FSourceEvents = nullptr;
    // SetLine(nullptr) keeps the trace it leaves as the old line, so ForgetOldLine has to come
    // after it.
    SetLine(nullptr);
    ForgetOldLine();
  };
  // FLine is cleared directly, because SetLine would keep the hiding trace as the old line.
  FLineRef->OnObjectHiding = [this](TObjectRef*) {
    if (FLine) FLine->OnVisibleChanged.Remove(this, &TSourceToGraphEditRowFrame::LineVisibleChanged);
    FLine = nullptr;
    UpdateState();
  };
  FLineOldRef->OnObjectHiding = [this](TObjectRef*) { ForgetOldLine(); };
  FView = MainGraphView();
  if (FView) FView->OnSelectedGraphChanged.Add(this, &TSourceToGraphEditRowFrame::SelectedGraphChanged);
  // Comes last, since it can end in UpdateState, which uses both check boxes.
  SetGraph(FView ? FView->SelectedGraph() : nullptr);
}

TSourceToGraphEditRowFrame::~TSourceToGraphEditRowFrame() {
  if (FView) FView->OnSelectedGraphChanged.Remove(this, &TSourceToGraphEditRowFrame::SelectedGraphChanged);
  // The setters remove the row's handlers from the objects they let go. ForgetOldLine follows them
  // because dropping the graph or the source can turn the current trace into the old line.
  SetGraph(nullptr);
  SetSource(nullptr);
  SetLine(nullptr);
  ForgetOldLine();
  FSourceRef->OnObjectHiding = nullptr;
  FLineRef->OnObjectHiding = nullptr;
  FLineOldRef->OnObjectHiding = nullptr;
}

TSourceToGraphEditRowFrame* TSourceToGraphEditRowFrame::CreateControl(ISource* ASource, QWidget* AParent) {
  auto* row = new TSourceToGraphEditRowFrame(AParent);
  row->setObjectName(RunTimeControlName(row));
  row->SetSource(ASource);
  return row;
}

ComPtr<ISource> TSourceToGraphEditRowFrame::GetSource() const { return QueryAs<ISource>(FSourceRef->IFace()); }

void TSourceToGraphEditRowFrame::SetSource(ISource* value) {
  // A null value returns early only if no reference is held either, so a held reference whose
  // interface is already null still gets cleared.
  if (SameObject(FSourceRef->IFace().get(), value) && (value || !FSourceRef->HasRef())) return;
  if (FSourceEvents) FSourceEvents->SinksChangedEvent.Remove(this, &TSourceToGraphEditRowFrame::SourceSinksChanged);
  Point(*FSourceRef, value);
  FSourceEvents = value && FSourceRef->HasRef() ? dynamic_cast<TCustomSource*>(value) : nullptr;
  if (FSourceEvents) FSourceEvents->SinksChangedEvent.Add(this, &TSourceToGraphEditRowFrame::SourceSinksChanged);
  FindLine();
  UpdateState();
}

void TSourceToGraphEditRowFrame::SelectedGraphChanged(TDXGraph* graph) { SetGraph(graph); }

void TSourceToGraphEditRowFrame::SetGraph(TDXGraph* graph) {
  if (Graph() == graph) return;
  if (Graph()) FGraph->OnEvent().Remove(this, &TSourceToGraphEditRowFrame::GraphEvent);
  FGraph = graph;
  FGraphAlive = graph;
  if (FGraph) FGraph->OnEvent().Add(this, &TSourceToGraphEditRowFrame::GraphEvent);
  FindLine();
  UpdateState();
}

void TSourceToGraphEditRowFrame::GraphEvent(TDXGraph*, TDXGraphEvent event) {
  // Both events bear on the domain check in UpdateState, so the state is worked out again without
  // a new search.
  if (event == DXGraphEvent_GraphTypeChanged || event == DXGraphEvent_BottomScaleCountChanged) UpdateState();
}

void TSourceToGraphEditRowFrame::SourceSinksChanged(ISource*) { FindLine(); }
void TSourceToGraphEditRowFrame::OldLineSourcesChanged(ISink*) { FindLine(); }
void TSourceToGraphEditRowFrame::LineVisibleChanged(TSinkLine*) { UpdateState(); }

bool TSourceToGraphEditRowFrame::ShowsSource(TSinkLine* line, int32_t* index) const {
  const ComPtr<IInterface> source = FSourceRef->IFace();
  if (!line || !source) return false;
  for (int32_t i = 0; i < line->GetSourceCount(); ++i) {
    const ComPtr<ISource> s = line->GetSource(i);
    bool shows = SameObject(s.get(), source.get());
    if (!shows && s) {
      const ComPtr<IInterface> container = s->GetContainer();
      // A log whose first input is the row's source counts as showing it; index is then the place
      // of the log's output in the line.
      const ComPtr<IMIMO> log = QueryAs<ILog>(container) ? QueryAs<IMIMO>(container) : ComPtr<IMIMO>();
      shows = log && log->GetSourceCount() > 0 && SameObject(log->GetSource(0).get(), source.get());
    }
    if (shows) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

void TSourceToGraphEditRowFrame::FindLine() {
  // The search does not stop at the first hit: if several traces show the source, the last one in
  // the graph wins.
  TSinkLine* found = nullptr;
  if (Graph() && FSourceRef->HasRef())
    for (int32_t i = 0; i < FGraph->LineCount(); ++i)
      if (TSinkLine* line = FGraph->GetLine(i); ShowsSource(line)) found = line;
  SetLine(found);
}

void TSourceToGraphEditRowFrame::ForgetOldLine() {
  if (FLineOld) FLineOld->SourcesChangedEvent.Remove(this, &TSourceToGraphEditRowFrame::OldLineSourcesChanged);
  FLineOld = nullptr;
  Point(*FLineOldRef, nullptr);
}

// Going from a trace to null turns that trace into the old line; going to another trace drops the
// old line, since the row then has a current one to follow.
void TSourceToGraphEditRowFrame::SetLine(TSinkLine* line) {
  if (line == FLine) return;
  if (FLine) FLine->OnVisibleChanged.Remove(this, &TSourceToGraphEditRowFrame::LineVisibleChanged);
  if (line && FLineOld) ForgetOldLine();
  if (!line && FLine) {
    ForgetOldLine();
    // Adding the source to that trace again is noticed through its sources.
    FLineOld = FLine;
    Point(*FLineOldRef, LineUnknown(FLineOld));
    FLineOld->SourcesChangedEvent.Add(this, &TSourceToGraphEditRowFrame::OldLineSourcesChanged);
  }
  FLine = line;
  Point(*FLineRef, LineUnknown(FLine));
  if (FLine) FLine->OnVisibleChanged.Add(this, &TSourceToGraphEditRowFrame::LineVisibleChanged);
  UpdateState();
}

void TSourceToGraphEditRowFrame::UpdateState() {
  const ComPtr<ISource> source = GetSource();
  const bool enabled = Graph() && source;
  setEnabled(enabled);
  // A graph without bottom scales takes a source of any domain; otherwise a time graph needs a
  // time source and a frequency graph a frequency source.
  const bool fits = enabled && (FGraph->BottomScales().ScaleCount() == 0 ||
                                (FGraph->GraphType() == gtTime && source->GetDomain() == dmTime) ||
                                (FGraph->GraphType() == gtFrequency && source->GetDomain() == dmFrequency));
  chkOn->setEnabled(enabled && fits);
  chkVisible->setEnabled(FLine != nullptr);
  // setChecked does not emit clicked, so these updates do not come back through the click
  // handlers.
  chkOn->setChecked(FLine != nullptr);
  if (FLine) chkVisible->setChecked(FLine->Visible());
}

void TSourceToGraphEditRowFrame::chkOnClick() {
  const ComPtr<ISource> source = GetSource();
  if (!chkOn->isChecked() && FLine) {
    int32_t index = -1;
    // Disconnects what the line itself holds at that index, which may be a log's output instead of
    // the row's source.
    if (ShowsSource(FLine, &index)) FLine->DisconnectSource(FLine->GetSource(index).get());
  } else if (chkOn->isChecked() && !FLine && source) {
    if (TDXGraph* graph = FView ? FView->SelectedGraph() : nullptr)
      graph->AddEx(source.get(), ScaleSideOf(source.get()));
  }
  // Puts the box back in line with FLine if the click did not lead to a trace being added or
  // removed.
  UpdateState();
}

void TSourceToGraphEditRowFrame::chkVisibleClick() {
  if (FLine) FLine->SetVisible(chkVisible->isChecked());
}

int TSourceToGraphEditRowFrame::GetLeftWidthNeeded() {
  // The label starts 8 units from the left edge and gets 8 more behind it, so an unscaled label 40
  // wide needs 56. A hidden label needs nothing.
  return lblName->isHidden() ? 0 : ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TSourceToGraphEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  PlaceChecks();
}

void TSourceToGraphEditRowFrame::PlaceChecks() {
  chkOn->move(LeftWidth(), chkOn->y());
  chkVisible->move(LeftWidth(), chkVisible->y());
}
