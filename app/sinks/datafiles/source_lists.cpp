/*
 * Expands containers into a flat source list and tests whether its entries can share one file. The
 * yes/no check is derived from the one that gives a reason, so the two cannot disagree.
 */
#include "sinks/datafiles/source_lists.h"

TInterfaceList ExpandedSources(const TInterfaceList& objects) {
  TInterfaceList sources;
  AddSourcesExpanded(objects, sources);
  return sources;
}

bool AlignedSourcesWithData(const TInterfaceList& objects, int32_t maxSources) {
  return WhyNotAlignedSourcesWithData(objects, maxSources).isEmpty();
}

// The first failed test decides the text. With maxSources 2, three signals are refused for their
// number before their samples or time bases are looked at.
QString WhyNotAlignedSourcesWithData(const TInterfaceList& objects, int32_t maxSources) {
  if (!AllAreSources(objects)) return QStringLiteral("it holds no signal data");
  const TInterfaceList sources = ExpandedSources(objects);
  if (sources.isEmpty()) return QStringLiteral("it has no outputs");
  if (maxSources > 0 && sources.size() > maxSources)
    return QStringLiteral("its %1 signals are more than the %2 one file holds").arg(sources.size()).arg(maxSources);
  const ComPtr<ISource> first = SourceAt(sources, 0);
  // Only the first source's size is tested; the time base comparison below covers the others.
  if (!first || first->GetDataSize() <= 0) return QStringLiteral("its first signal holds no samples");
  if (!SourcesShareTimeBase(sources))
    return QStringLiteral(
               "its %1 signals differ in domain, length, start or sample rate, so they cannot stand side by "
               "side; save one of them")
        .arg(sources.size());
  return {};
}

// Gives an empty pointer for an index outside the list, so callers must test the result.
ComPtr<ISource> SourceAt(const TInterfaceList& sources, qsizetype index) {
  return index >= 0 && index < sources.size() ? QueryAs<ISource>(sources[index].get()) : ComPtr<ISource>();
}

QString ObjectName(IInterface* object, TNameFlags options) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  return named ? named->GetName(0, options) : QString();
}
