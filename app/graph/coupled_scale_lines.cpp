// SPDX-License-Identifier: GPL-3.0-or-later
// The coupled scale's lines: connecting and disconnecting them, waiting for an axis source,
// and the full range and unit that follow their sources.

#include "graph/coupled_scale.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "data/kx_data.h"
#include "graph/dx_graph.h"
#include "graph/graph_general_options.h"
#include "graph/line_updates.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/units.h"
#include "signals/events/source_events.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "workers/bridges/source2.h"

#include <cmath>

namespace {

constexpr uint32_t kMsgFreeLineNumbers = kWmUser + 22;

// The tolerance grows with the larger value and has a floor of 1e-12: at 48000 it is 4.8e-8, which
// absorbs rounding in computed rates, while 48000 and 48000.001 count as different.
bool SameFrequency(double a, double b) {
  return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::max(std::fabs(a), std::fabs(b)));
}

// A reference: a memory hold, or a logarithm block fed by one.
bool IsReference(ISource* source) {
  if (QueryAs<IMemHold>(source)) return true;
  // A logarithm block counts only when its first input is a memory hold itself; a hold further up
  // the chain is not found.
  if (!QueryAs<ILog>(source)) return false;
  const ComPtr<ISink> sink = QueryAs<ISink>(source);
  return sink && sink->GetSourceCount() > 0 && QueryAs<IMemHold>(sink->GetSource(0).get());
}

bool IgnoreRefDataRange() { return GraphIgnoreRefDataRange; }

// Halves the three low bytes separately, so that no bit of one colour part spills into the next.
// Halves round up: 255 gives 128. Bits above the third byte are dropped.
TColor HalfColor(TColor c) {
  auto half = [](int v) { return int(std::lround(v / 2.0)); };
  return half(c & 0xFF) | half((c >> 8) & 0xFF) << 8 | half((c >> 16) & 0xFF) << 16;
}

}  // namespace

TSinkLine* TCoupledScale::GetLine(int i) const { return i >= 0 && i < LineCount() ? FLines[size_t(i)].get() : nullptr; }

void TCoupledScale::FreeLines() {
  // Works on a copy that keeps the lines alive, since Disconnect erases from FLines and would
  // upset a loop over it.
  const auto lines = FLines;
  for (const ComPtr<TSinkLine>& line : lines) line->HideNotify();
  FLines.clear();
}

bool TCoupledScale::Connect(TSinkLine* ALine) {
  // A nested call, made while a line is being connected, reports success and changes nothing. It
  // returns before the guard below exists, so it can't clear the flag of the outer call.
  if (FConnecting) return true;
  FConnecting = true;
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{FConnecting};
  for (const ComPtr<TSinkLine>& line : FLines)
    if (line.get() == ALine) return false;
  // A line without a source for this axis is let through; LineConnected then puts the scale into
  // the waiting state.
  const ComPtr<ISource> source = ALine->GetSource(AxisSourceIndex());
  if (source && !Compatible(source.get())) return false;
  // The line has to accept the scale before it enters FLines, so a refusal leaves the list and the
  // colours unchanged.
  if (!ALine->Connect(this)) return false;
  FLines.emplace_back(ALine);
  LineConnected(ALine);
  // The line has taken this scale and left its former one by now.
  ConvertJoiningLine(ALine);
  return true;
}

void TCoupledScale::LineConnected(TSinkLine* ALine) {
  // FColors runs parallel to FLines: the line was appended just before, and its colour takes the
  // same index.
  FColors.append(ALine->Color());
  if (ALine->GetSource(AxisSourceIndex())) {
    LineSourceConnected(ALine);
  } else {
    FWaitingForSource = true;
    SetBlinking(true);
    InvalidateWithContainer();
  }
  Change();
}

void TCoupledScale::LineSourceConnected(TSinkLine* ALine) {
  FWaitingForSource = false;
  SetBlinking(false);
  const ComPtr<ISource> source = ALine->GetSource(AxisSourceIndex());
  if (!source) return;
  // The first source decides: one in decibels makes an empty scale a decibel scale.
  if (GetEmpty() && IsLogarithmicSource(source.get())) SetLogarithmic(true, IOLogPreset_None);
  SetEmpty(false);
  Add(source.get());
  // Yields -1 for a line that is not in the list, and the colour update below is then skipped.
  const int index = [&] {
    for (size_t i = 0; i < FLines.size(); ++i)
      if (FLines[i].get() == ALine) return int(i);
    return -1;
  }();
  UpdateHint();
  if (index >= 0 && index < FColors.size()) FColors[index] = ALine->Color();
  // A plain source joining a decibel scale is shown through a converter of its own; a
  // converter's output never gets another one.
  // A line that joins the scale gets its converter once the joining is complete (LineJoined).
  if (!FConnecting) ConvertJoiningLine(ALine);
  InvalidateWithContainer();
}

void TCoupledScale::LineChanged(TSinkLine*) {
  UpdateHint();
  FPopupSourcesChanged = true;
}

void TCoupledScale::UnitChanged() {
  TSourceSinkScale::UnitChanged();
  UpdateHint();
}

void TCoupledScale::UpdateHint() {
  QString hint;
  for (const ComPtr<TSinkLine>& line : FLines)
    hint += GetSourceCaption(line->GetSource(AxisSourceIndex()).get(), 1, nfAliasIfAvailable | nfShort) +
            QStringLiteral("\r\n");
  hint += u'[' + UnitToUIString(GetUnit()) + u']';
  FHint = JoinHint(hint, UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT));
  setToolTip(hint);
}

void TCoupledScale::InvalidateWithContainer() {
  if (auto* container = qobject_cast<TScaleContainer*>(parentWidget())) container->update();
  update();
}

void TCoupledScale::Disconnect(TSinkLine* ALine) {
  const auto it =
      std::find_if(FLines.begin(), FLines.end(), [ALine](const ComPtr<TSinkLine>& l) { return l.get() == ALine; });
  if (it == FLines.end()) return;
  // Holds the line through the rest of the method, as erasing it from FLines may drop the last
  // other reference.
  const ComPtr<TSinkLine> keep = *it;
  const auto i = int(it - FLines.begin());
  // Taken out before the line, by the same index, to keep both lists parallel.
  if (i < FColors.size()) FColors.removeAt(i);
  // Erased before the line is told, so that a call back into Disconnect finds nothing and returns
  // at once.
  FLines.erase(it);
  if (const ComPtr<ISource> source = ALine->GetSource(AxisSourceIndex())) Remove(source.get());
  ALine->Disconnect(this);
  if (FDestroying || FConnecting || (FGraph && FGraph->Destroying())) return;
  UpdateHint();
  // The delete is deferred, because the caller may still be using this scale, as DragDropScale
  // does while it moves lines away.
  if (FLines.empty())
    deleteLater();
  else
    InvalidateWithContainer();
}

void TCoupledScale::LineSourceDisconnecting(TSinkLine* ALine, int AIndex) {
  // A line reports each of its inputs, but only the one shown on this axis is in the scale's
  // source list.
  if (AIndex != AxisSourceIndex()) return;
  if (const ComPtr<ISource> source = ALine->GetSource(AIndex)) Remove(source.get());
}

TSinkLine* TCoupledScale::GetWaitingLine() const {
  if (!FWaitingForSource) return nullptr;
  for (const ComPtr<TSinkLine>& line : FLines)
    if (line->GetSourceCount() < 2) return line.get();
  return nullptr;
}

bool TCoupledScale::Compatible(ISource* ASource) {
  // Outside the waiting state the graph alone decides, and without a graph any non-null source
  // will do.
  if (!FWaitingForSource) return FGraph ? FGraph->Compatible(ASource) : ASource != nullptr;
  TSinkLine* line = GetWaitingLine();
  if (!line || !ASource) return false;
  // The new source must pair with the one the line already has on the other axis: a horizontal
  // scale waits for source 1 and checks it against source 0. Both need the same sample frequency
  // and data size, and must be different objects.
  const ComPtr<ISource> other = line->GetSource(1 - AxisSourceIndex());
  if (!other || SameObject(other.get(), ASource) || !line->Compatible(ASource)) return false;
  if (!SameFrequency(ASource->GetSampleFrequency(), other->GetSampleFrequency())) return false;
  if (ASource->GetDataSize() != other->GetDataSize()) return false;
  return !FGraph || FGraph->Compatible(ASource);
}

void TCoupledScale::LineColorChanged(TSinkLine* ALine) {
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].get() == ALine) {
      // An unchanged colour returns early, which saves a repaint and a rebuild of the menu items.
      if (int(i) >= FColors.size() || FColors[int(i)] == ALine->Color()) return;
      FColors[int(i)] = ALine->Color();
      FPopupSourcesChanged = true;  // the menu's line pictures show the colour
      InvalidateWithContainer();
      return;
    }
}

void TCoupledScale::SetBlinking(bool value) {
  // Blinks in half the brightness of the first line's colour. LineConnected calls this after the
  // line is in FLines, so the fallback of 255 serves only a scale without lines.
  SetBlinkColor(HalfColor(FLines.empty() ? TColor(255) : FLines.front()->Color()));
  TSourceSinkScale::SetBlinking(value);
}

void TCoupledScale::SetNiceRange(bool value) {
  if (value == FNiceRange) return;
  FNiceRange = value;
  UpdateRange();
}

// Takes the smallest range that covers the sources: -5..5 and 0..10 give -5..10. When reference
// ranges are to be ignored, a first pass leaves references out; if that finds no usable range, a
// second pass takes all sources, so a scale that shows only references still gets one.
void TCoupledScale::UpdateRange() {
  if (RangeFixed()) return;
  double lo = 1e10, hi = -1e10;
  bool taken = false, forceNice = false;
  auto take = [&](ISource* source) {
    const double mn = source->GetMinVal(), mx = source->GetMaxVal();
    // A source without a usable range leaves the scale's range as it was.
    if (!std::isfinite(mn) || !std::isfinite(mx)) return;
    lo = std::min(lo, mn);
    hi = std::max(hi, mx);
    taken = true;
    // A source whose data doesn't offer IKXDataRanged sends the whole range through Range125, even
    // when FNiceRange is off.
    if (const ComPtr<ISource2> withData = QueryAs<ISource2>(source))
      if (const TKXDataPtr data = withData->GetData(); data && !QueryAs<IKXDataRanged>(data.get())) forceNice = true;
  };
  if (IgnoreRefDataRange())
    for (const ComPtr<ISource>& source : FSources)
      if (!IsReference(source.get())) take(source.get());
  if (!taken)
    for (const ComPtr<ISource>& source : FSources) take(source.get());
  if (!taken) return;
  if (FNiceRange || forceNice) Range125(lo, hi, lo, hi);
  SetMinMaxVal(lo, hi);
}

void TCoupledScale::DoBeginUpdate() {
  // Calls may nest; only the outermost one, where the count goes from 0 to 1, holds the lines, and
  // the matching last DoEndUpdate releases them.
  if (FHoldCount++ == 0) BeginUpdateLines(FLines);
  TSourceSinkScale::DoBeginUpdate();
}

void TCoupledScale::DoEndUpdate() {
  // Read and cleared before anything is updated, so changes recorded during the work below are not
  // wiped with the old ones.
  const uint32_t changes = EventSink().GetORedChanges();
  EventSink().ClearChanges();
  // Runs after the base class has ended its update, so the lines are released only once the range
  // and unit are current, and also when an exception leaves the method.
  struct TRelease {
    TCoupledScale* scale;
    ~TRelease() {
      if (scale->FHoldCount > 0 && --scale->FHoldCount == 0) EndUpdateLines(scale->FLines);
    }
  } release{this};
  if (changes & change::OutputRange) UpdateRange();
  if ((changes & change::Unit) && !FSources.isEmpty()) {
    QString unit = FSources.front()->GetUnit();
    // One differing unit is enough for a question mark: V, V and A give "?". Once set it stays,
    // whatever units follow.
    for (const ComPtr<ISource>& source : FSources)
      if (UnitsDiffer(source->GetUnit(), unit)) unit = QStringLiteral("?");
    SetUnit_(unit);
  }
  TSourceSinkScale::DoEndUpdate();
}

uint32_t TCoupledScale::SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  // Opens the AXIS chunk once and clears the flag, so the base class writes into that chunk and
  // doesn't open another.
  if (bParentChunk) {
    AChunk = aiff->AddStdChunkIn(AChunk, iffid::RIFF, "AXIS");
    bParentChunk = false;
  }
  const uint32_t result = TSourceSinkScale::SaveToIFFStream(aiff, AChunk, bParentChunk, dwOptions);
  std::vector<int32_t> numbers;
  for (const ComPtr<TSinkLine>& line : FLines) numbers.push_back(line->GetNumber());
  // Four bytes for each line, in FLines order, so three lines make 12 bytes; loading checks the
  // size against this.
  TIFFHelper(aiff, AChunk).Write("DWAR", numbers.data(), uint32_t(numbers.size() * 4));
  return result;
}

uint32_t TCoupledScale::LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TSourceSinkScale::LoadFromIFFStream(aiff, AChunk, dwOptions);
  TIFFHelper h(aiff, AChunk);
  const uint32_t size = h.GetSize("DWAR");
  // A missing, empty or odd-sized chunk leaves FLineNumbers as it was: 12 bytes give three
  // numbers, 10 are ignored.
  if (h.Contains("DWAR") && size > 0 && size % 4 == 0) {
    FLineNumbers.assign(size / 4, 0);
    h.Read("DWAR", FLineNumbers.data(), size);
  }
  if (testAttribute(Qt::WA_WState_Created)) {
    if (!FMessageWindow)
      FMessageWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) -> intptr_t {
        if (message.Msg == kMsgFreeLineNumbers) FLineNumbers.clear();
        return 0;
      });
    // Posted, not sent, so the numbers survive until the message loop runs again and the loader
    // can read them first. Without a created window nothing is posted, and they stay until
    // ClearLineNumbers.
    PostMessage(FMessageWindow->Handle(), kMsgFreeLineNumbers);
  }
  return result;
}
