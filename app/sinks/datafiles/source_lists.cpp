#include "sinks/datafiles/source_lists.h"

TInterfaceList ExpandedSources(const TInterfaceList& objects) {
  TInterfaceList sources;
  AddSourcesExpanded(objects, sources);
  return sources;
}

bool AlignedSourcesWithData(const TInterfaceList& objects, int32_t maxSources) {
  if (!AllAreSources(objects)) return false;
  const TInterfaceList sources = ExpandedSources(objects);
  if (sources.isEmpty() || (maxSources > 0 && sources.size() > maxSources)) return false;
  const ComPtr<ISource> first = SourceAt(sources, 0);
  return first && first->GetDataSize() > 0 && SourcesShareTimeBase(sources);
}

ComPtr<ISource> SourceAt(const TInterfaceList& sources, qsizetype index) {
  return index >= 0 && index < sources.size() ? QueryAs<ISource>(sources[index].get()) : ComPtr<ISource>();
}
