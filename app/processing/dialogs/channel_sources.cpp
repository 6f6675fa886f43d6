/*
 * Resolves a channel to the source that should be measured by searching its sinks for a data
 * collector, with the channel itself as fallback. IsChannelSource accepts either one, so a block
 * is still matched to its channel if a collector was added after it was connected.
 */
#include "processing/dialogs/channel_sources.h"

#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"

namespace {

// The first output of a data collector among the sinks of source, or null.
ComPtr<ISource> CollectorOutput(ISource* source) {
  if (!source) return nullptr;
  for (int32_t i = 0; i < source->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = source->GetSink(i);
    if (!QueryAs<IDataCollector>(sink)) continue;
    // A collector without outputs is passed over, so a later one can still be found.
    if (const auto outputs = QueryAs<ISourceContainer>(sink); outputs && outputs->GetOutputCount() > 0)
      return outputs->GetOutput(0);
  }
  return nullptr;
}

}  // namespace

ComPtr<ISource> FindRecordingSource(IChannel* channel) {
  const ComPtr<ISource> source = QueryAs<ISource>(channel);
  const ComPtr<ISource> recording = CollectorOutput(source.get());
  return recording ? recording : source;
}

bool IsChannelSource(ISource* source, IChannel* channel) {
  if (!source || !channel) return false;
  return SameObject(source, QueryAs<ISource>(channel).get()) || SameObject(source, FindRecordingSource(channel).get());
}
