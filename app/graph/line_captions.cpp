/*
 * Builds the name shown for a trace by taking a caption for each of its sources in order and
 * joining them. A helper first decides which source to name: a converter that passes all its tests
 * is stepped over in favour of its first input.
 */
#include "graph/line_captions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"

namespace {

constexpr TNameFlags kCaptionOptions = nfAliasIfAvailable | nfShort;

}  // namespace

QString GetGraphSourceCaption(const TDXGraph* AGraph, ISource* ASource, int32_t nDepth, TNameFlags Options) {
  // A logarithmic source that is not a sub-object of this graph keeps its own caption. The source
  // count is tested before index 0 is read.
  if (AGraph && ASource && QueryAs<ILog>(ASource))
    if (const ComPtr<IMIMO> converter = QueryAs<IMIMO>(ASource);
        converter && AGraph->IsSubObject(converter.get()) && converter->GetSourceCount() > 0)
      return GetSourceCaption(converter->GetSource(0).get(), nDepth, Options);
  return GetSourceCaption(ASource, nDepth, Options);
}

QString GetLineCaption(TSinkLine* ALine) {
  if (!ALine || ALine->GetSourceCount() == 0) return QString();
  const TDXGraph* graph = ALine->Graph();
  QString caption = GetGraphSourceCaption(graph, ALine->GetSource(0).get(), 1, kCaptionOptions);
  // Starts at 1 because source 0 already opened the caption, so a single source gets no separator.
  for (int32_t i = 1; i < ALine->GetSourceCount(); ++i)
    caption += QLatin1Char(' ') + UIString(KXID_VERSUS) + QLatin1Char(' ') +
               GetGraphSourceCaption(graph, ALine->GetSource(i).get(), 1, kCaptionOptions);
  return caption;
}
