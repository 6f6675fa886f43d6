// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument and the angle source a graph follows from its traces: one instrument whose
// channels the traces show gives the scroll bar its pre-trigger marker, one source in degrees
// gives the phase cursors their angles.

#include "core/objects/common_interfaces.h"
#include "core/objects/exception.h"
#include "graph/dx_graph.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/grid.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "instruments/instrument_ref.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/source_sink.h"

namespace {

// Ties a graph to at most one instrument and one angle source, worked out from the sources on its
// traces. FollowConnectedSource looks at the source last in a line's list,
// FollowDisconnectingSource at one still in the list but about to go; both weigh it against the
// sources on the other traces and pass the outcome to SetInstrument and SetAngleSource.
// SetInstrument moves the trigger change handler and the scroll bar's marker from the old
// instrument to the new, and InstrumentTriggerChanged reconnects the marker later. Objects are
// compared with SameObject.
constexpr uint64_t kSettingsReplaced = 2;
constexpr uint64_t kPreSamplesSupported = 8;
constexpr int kDefaultVerDivs = 8, kEMIVerDivs = 10;

ComPtr<IInstrument> InstrumentOfChannel(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  return channel ? channel->GetInstrument() : nullptr;
}

// While UnitDegree is empty nothing counts as degrees; without that test a source with an empty
// unit would match.
bool InDegrees(ISource* source) { return source && !UnitDegree.isEmpty() && source->GetUnit() == UnitDegree; }

ComPtr<ISettings> NextTriggerSettings(IInstrument* instrument) {
  const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(instrument);
  return trigger ? trigger->GetNext() : nullptr;
}

// The sources of every trace but the one at (skipLine, skipIndex), each object once.
std::vector<ComPtr<ISource>> OtherSources(const TDXGraph& graph, const TSinkLine* skipLine, int32_t skipIndex) {
  std::vector<ComPtr<ISource>> sources;
  for (int32_t i = 0; i < graph.LineCount(); ++i) {
    TSinkLine* line = graph.GetLine(i);
    for (int32_t k = 0; k < line->GetSourceCount(); ++k) {
      // A negative skipIndex leaves out the whole line, otherwise just one entry. The same object
      // elsewhere is still returned: a line holding A, B, A with skipIndex 0 gives B, A.
      if (line == skipLine && (k == skipIndex || skipIndex < 0)) continue;
      const ComPtr<ISource> source = line->GetSource(k);
      if (!source) continue;
      bool known = false;
      // FollowDisconnectingSource counts the entries of this list, so a source shown on two traces
      // must appear in it once.
      for (const ComPtr<ISource>& s : sources) known = known || SameObject(s.get(), source.get());
      if (!known) sources.push_back(source);
    }
  }
  return sources;
}

// The one instrument whose channels are among sources; null for none or several.
ComPtr<IInstrument> SingleInstrument(const std::vector<ComPtr<ISource>>& sources) {
  ComPtr<IInstrument> single;
  for (const ComPtr<ISource>& source : sources)
    if (const ComPtr<IInstrument> instrument = InstrumentOfChannel(source.get())) {
      if (single && !SameObject(single.get(), instrument.get())) return nullptr;
      single = instrument;
    }
  return single;
}

}  // namespace

ComPtr<IInstrument> TDXGraph::Instrument() const { return FInstrumentRef->GetInstrument(); }

void TDXGraph::SetInstrument(IInstrument* instrument) {
  const ComPtr<IInstrument> old = Instrument();
  // Setting null again still goes on while the reference holds something that yields no
  // instrument, so that it gets cleared.
  if (SameObject(old.get(), instrument) && (instrument || !FInstrumentRef->HasRef())) return;
  // The handler must come off before the link changes: it carries this graph as its data and would
  // go on reporting an instrument the graph has left.
  if (const ComPtr<ISettings> next = NextTriggerSettings(old.get()))
    next->RemoveChangeHandler({this, InstrumentTriggerChanged});
  if (!FDestroying) FScrollBar->KillPreTrigger();
  // Cleared before the exchange, so that a hiding notice raised while SetIFace runs cannot
  // re-enter this method.
  FInstrumentRef->OnObjectHiding = nullptr;
  try {
    FInstrumentRef->SetIFace(instrument);
  } catch (const Exception&) {
    FInstrumentRef->SetIFace(nullptr);
  }
  if (!instrument || FDestroying) return;
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) { SetInstrument(nullptr); };
  // An instrument without a trigger, or whose trigger gives no next settings, stays linked but
  // gets neither marker nor handler.
  if (const ComPtr<ISettings> next = NextTriggerSettings(instrument)) {
    FScrollBar->ConnectPreTrigger(instrument);
    next->AddChangeHandler({this, InstrumentTriggerChanged});
  }
}

void TDXGraph::InstrumentTriggerChanged(void* data, IInterface* sender, uint64_t mask) {
  // The marker leaves by itself when pre-samples can no longer be set; it comes back here.
  auto* graph = static_cast<TDXGraph*>(data);
  const ComPtr<ISettings> settings = QueryAs<ISettings>(sender);
  // Both bits are needed: mask 6 contains 2 and passes the first test, mask 5 does not and is
  // ignored. The support bit is read from the settings as they are now.
  if ((mask & kSettingsReplaced) && settings && (settings->GetSupportsSet() & kPreSamplesSupported))
    if (const ComPtr<IInstrument> instrument = graph->Instrument())
      graph->FScrollBar->ConnectPreTrigger(instrument.get());
}

void TDXGraph::FollowConnectedSource(TSinkLine* line) {
  // The source with the highest index is taken for the new one, so this has to run after it has
  // joined the line's list.
  const ComPtr<ISource> last = line->GetSource(line->GetSourceCount() - 1);
  if (!last) return;
  // EMI spectra are read against ten vertical divisions.
  for (int32_t i = 0; i < line->GetSourceCount(); ++i)
    if (IsEMIBlockSource(line->GetSource(i).get())) FGrid->SetnVerDivs(kEMIVerDivs);
  // A second instrument ends the link instead of replacing it. With A linked, a channel of B sets
  // null; a further channel of A on another line then links nothing, as B is still shown.
  if (const ComPtr<IInstrument> own = InstrumentOfChannel(last.get())) {
    if (const ComPtr<IInstrument> linked = Instrument()) {
      if (!SameObject(linked.get(), own.get())) SetInstrument(nullptr);
    } else {
      bool otherInstrument = false;
      for (const ComPtr<ISource>& source : OtherSources(*this, line, -1))
        if (const ComPtr<IInstrument> shown = InstrumentOfChannel(source.get()))
          otherInstrument = otherInstrument || !SameObject(shown.get(), own.get());
      if (!otherInstrument) SetInstrument(own.get());
    }
  }
  if (InDegrees(last.get())) {
    bool otherInDegrees = false;
    for (const ComPtr<ISource>& source : OtherSources(*this, line, -1))
      otherInDegrees = otherInDegrees || (InDegrees(source.get()) && !SameObject(source.get(), last.get()));
    // An angle source already set is cleared, not replaced. The new one is taken only when none
    // was set and no other line shows a different source in degrees.
    SetAngleSource(AngleSource() || otherInDegrees ? nullptr : last.get());
  }
}

void TDXGraph::FollowDisconnectingSource(TSinkLine* line, int32_t index) {
  if (FDestroying) {
    SetInstrument(nullptr);
    FAngleSource = nullptr;
    return;
  }
  const ComPtr<ISource> leaving = line->GetSource(index);
  if (!leaving) return;
  // Leaves out just the departing entry, so index must still point at it: this has to run before
  // the line drops the source.
  const std::vector<ComPtr<ISource>> others = OtherSources(*this, line, index);
  // The test is on the division count, not on the departing source: at 10 divisions with no EMI
  // source among the others, the grid returns to 8.
  if (FGrid->nVerDivs() != kDefaultVerDivs &&
      std::none_of(others.begin(), others.end(), [](const ComPtr<ISource>& s) { return IsEMIBlockSource(s.get()); }))
    FGrid->SetnVerDivs(kDefaultVerDivs);
  const ComPtr<IInstrument> own = InstrumentOfChannel(leaving.get());
  if (const ComPtr<IInstrument> linked = Instrument()) {
    bool stillShown = false;
    for (const ComPtr<ISource>& source : others)
      if (const ComPtr<IInstrument> shown = InstrumentOfChannel(source.get()))
        stillShown = stillShown || SameObject(shown.get(), linked.get());
    // The link outlives the departure while another entry shows a channel of the same instrument,
    // be it on this line or another.
    if (own && SameObject(own.get(), linked.get()) && !stillShown) SetInstrument(nullptr);
  } else if (own) {
    // No link may mean that several instruments were shown. When the last channel of B leaves and
    // only channels of A remain, A is linked now.
    SetInstrument(SingleInstrument(others).get());
  }
  if (InDegrees(leaving.get())) {
    ComPtr<ISource> single;
    int32_t count = 0;
    for (const ComPtr<ISource>& source : others)
      if (InDegrees(source.get()) && !SameObject(source.get(), leaving.get())) {
        single = source;
        ++count;
      }
    // With P, Q and R in degrees, P leaving counts 2 and sets null; Q leaving next counts 1 and
    // sets R.
    SetAngleSource(count == 1 ? single.get() : nullptr);
  }
}
