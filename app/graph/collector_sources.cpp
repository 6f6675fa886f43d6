#include "graph/collector_sources.h"

#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "signals/signal_interfaces.h"

#include <cmath>

namespace {

// Processing objects between a source and its collector; a loop in the signal graph ends here.
constexpr int kMaxFeedDepth = 256;

ComPtr<ISource> FirstOutputOf(IInterface* object) {
  if (const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(object))
    return outputs->GetOutputCount() > 0 ? outputs->GetOutput(0) : nullptr;
  return QueryAs<ISource>(object);
}

// Seconds of data the source holds; 0 when it has no usable rate.
double RecordLength(ISource* source) {
  const double fs = source ? source->GetSampleFrequency() : 0;
  const double t = fs > 0 ? double(source->GetDataSize()) / fs : 0;
  return std::isfinite(t) && t > 0 ? t : 0;
}

// A collector among the source's sinks whose first output holds t seconds, to a hundredth.
ComPtr<ISource> CollectorOfLength(ISource* source, double t) {
  for (int32_t i = 0; i < source->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = source->GetSink(i);
    if (!QueryAs<IDataCollector>(sink.get())) continue;
    const ComPtr<ISource> output = FirstOutputOf(sink.get());
    const int64_t size = output ? output->GetDataSize() : 0;
    if (size > 0 && std::nearbyint(t * 100 * output->GetSampleFrequency() / double(size)) == 100) return output;
  }
  return nullptr;
}

// A copy of the collector without data, fed by the source; null when the copy refuses it.
ComPtr<ISource> CollectorCopyFor(IDataCollector* collector, ISource* source) {
  const ComPtr<ISignal> original = QueryAs<ISignal>(collector);
  const ComPtr<ISignal> copy = original ? original->Clone(false) : nullptr;
  const ComPtr<ISink> input = QueryAs<ISink>(copy.get());
  if (!input) return nullptr;
  copy->SetAutoCreated(true);
  if (input->ConnectSource(source) != connect_result::Done) {
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(copy.get())) hide->HideNotify();
    return nullptr;
  }
  return FirstOutputOf(copy.get());
}

}  // namespace

bool IsFedByDataCollector(ISource* ASource) {
  ComPtr<ISource> source(ASource);
  for (int depth = 0; source && depth < kMaxFeedDepth; ++depth) {
    if (QueryAs<IDataCollector>(source.get())) return true;
    const ComPtr<ISink> feeding = QueryAs<ISink>(source.get());
    source = feeding && feeding->GetSourceCount() > 0 ? feeding->GetSource(0) : nullptr;
  }
  return false;
}

ComPtr<ISource> RecordLikeTheTraces(const TDXGraph& AGraph, ISource* ASource) {
  const ComPtr<ISource> itself(ASource);
  if (!ASource || IsFedByDataCollector(ASource)) return itself;
  ComPtr<IDataCollector> collector;
  double t = 0;
  try {
    for (int32_t i = 0; i < AGraph.LineCount(); ++i)
      if (FindDataCollector(AGraph.GetLine(i), collector)) {
        t = RecordLength(FirstOutputOf(collector.get()).get());
        break;
      }
  } catch (const std::exception&) {
    return itself;  // a trace that cannot be inspected offers nothing to follow
  }
  if (t <= 0) return itself;
  if (MessageDlgIDs({KXID_THE_GRAPH_RECORDS_THROUGH, KXID_THE_NEW_SOURCE_CAN_BE_RECORDED, KXID_CONTINUE_1002C2},
                    TMessageKind::Confirmation, Buttons({mbYes, mbNo})) != mrYes)
    return itself;
  if (ComPtr<ISource> existing = CollectorOfLength(ASource, t)) return existing;
  const ComPtr<ISource> copy = CollectorCopyFor(collector.get(), ASource);
  return copy ? copy : itself;
}
