/*
 * Answers questions about the graph and about selections by asking objects for their interfaces
 * through QueryAs and judging them by what they offer. The feed tests start at a sink and walk
 * upstream, going on through a source that is itself a sink. The list predicates share AllEntries,
 * which settles the answer for an empty list, and the time-base functions gather their sources
 * into a vector for ShareTimeBase. No state is kept between calls, so an answer holds only for the
 * graph as it stood at that moment.
 */
#include "signals/signal_list_routines.h"

#include "objectmodel/values/units.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kLogarithmicDistribution = 2;

// Pointers to different interfaces of one object can differ, so both sides are taken to IInterface
// before they are compared.
bool IsSame(IInterface* a, IInterface* b) { return QueryAs<IInterface>(a).get() == QueryAs<IInterface>(b).get(); }

template <class Test>
bool AllEntries(const TInterfaceList& list, Test&& test) {
  // std::all_of is true for an empty range, so the emptiness test is what makes an empty selection
  // fail.
  return !list.isEmpty() &&
         std::all_of(list.begin(), list.end(), [&](const ComPtr<IInterface>& e) { return test(e.get()); });
}

// NaN equals nothing, so two sources with an unknown rate never share a time base.
bool ShareTimeBase(const std::vector<ComPtr<ISource>>& sources) {
  if (sources.size() == 1) return true;
  if (sources.empty()) return false;
  // With two or more sources, a single null one settles the answer before the comparisons below
  // dereference any of them.
  for (const ComPtr<ISource>& s : sources)
    if (!s) return false;
  ISource* first = sources.front().get();
  const TDomain domain = first->GetDomain();
  for (size_t i = 1; i < sources.size(); ++i) {
    ISource* other = sources[i].get();
    if (other->GetDomain() != domain || other->GetStartVal() != first->GetStartVal() ||
        other->GetDataSize() != first->GetDataSize())
      return false;
    // Two time sources with equal start, size and frequency still differ when one has 100
    // pre-samples and the other 0; in other domains pre-samples are not looked at.
    if (domain == dmTime) {
      if (other->GetSampleFrequency() != first->GetSampleFrequency() ||
          other->GetPreSamples() != first->GetPreSamples())
        return false;
    } else if (other->GetBinsPerHz() != first->GetBinsPerHz()) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsSourceInputOf(ISource* source, ISink* sink, bool onlyDirect) {
  // Resolved once to ISource, so that the pointer comparison in the loop is between like
  // interfaces.
  const ComPtr<ISource> wanted = QueryAs<ISource>(source);
  if (!wanted || !sink) return false;
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i) {
    const ComPtr<ISource> s = sink->GetSource(i);
    if (s.get() == wanted.get()) return true;
    // A source that is also a sink has inputs of its own, so the search goes on through them. With
    // A feeding block B and B feeding sink C, A is found for C one level down, but not when
    // onlyDirect is set.
    if (!onlyDirect)
      if (const ComPtr<ISink> block = QueryAs<ISink>(s.get());
          block && IsSourceInputOf(wanted.get(), block.get(), false))
        return true;
  }
  return false;
}

bool ContainerFeedsSink(ISourceContainer* container, ISink* sink, bool onlyDirect) {
  if (!container) return false;
  for (int32_t i = 0; i < container->GetOutputCount(); ++i)
    if (IsSourceInputOf(container->GetOutput(i).get(), sink, onlyDirect)) return true;
  return false;
}

bool IsSourceConnectedTo(ISource* source, ISink* sink, bool anyCount) {
  if (!source || !sink) return false;
  // Tested again at each level of the recursion: a sink with two sources fails at once, even if
  // one of them is the source sought.
  if (!anyCount && sink->GetSourceCount() != 1) return false;
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i) {
    const ComPtr<ISource> s = sink->GetSource(i);
    if (IsSame(s.get(), source)) return true;
    const ComPtr<ISink> block = QueryAs<ISink>(s.get());
    // Only automatically created blocks are looked through; any other block ends the search on its
    // branch.
    if (block && block->GetAutoCreated() && IsSourceConnectedTo(source, block.get(), anyCount)) return true;
  }
  return false;
}

bool AllAreSources(const TInterfaceList& list) {
  return AllEntries(list, [](IInterface* e) { return QueryAs<ISource>(e) || QueryAs<ISourceContainer>(e); });
}

bool AllHaveSources(const TInterfaceList& list) {
  return AllEntries(list, [](IInterface* e) {
    if (QueryAs<ISource>(e)) return true;
    const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(e);
    return container && container->GetOutputCount() > 0;
  });
}

bool AllSameSignalClass(const TInterfaceList& list) {
  const auto classOf = [](IInterface* e) {
    // An entry that is no signal, or offers no IControlledObject, is given the null GUID.
    const ComPtr<IControlledObject> object = QueryAs<ISignal>(e) ? QueryAs<IControlledObject>(e) : nullptr;
    return object ? object->GetClassGUID() : QUuid();
  };
  const QUuid cls = list.isEmpty() ? QUuid() : classOf(list.front().get());
  // Without the null test, a list of objects that are no signals would pass, since all of them
  // carry the same null GUID.
  return !cls.isNull() && AllEntries(list, [&](IInterface* e) { return classOf(e) == cls; });
}

bool AllAreFreeSignals(const TInterfaceList& list) {
  return AllEntries(list, [](IInterface* e) {
    const ComPtr<ISignal> signal = QueryAs<ISignal>(e);
    return signal && !signal->GetContainer() && !QueryAs<IProxy>(e);
  });
}

bool IsPlainObjectList(const TInterfaceList& list) {
  return AllAreFreeSignals(list) && AllEntries(list, [](IInterface* e) { return !QueryAs<IInstrument>(e); });
}

int32_t CountSourcesInList(const TInterfaceList& list) {
  int32_t count = 0;
  for (const ComPtr<IInterface>& e : list) {
    // ISource is asked for first, so an object that is both source and container counts once. A
    // source, a container with three outputs and an unrelated object give 1 + 3 + 0 = 4.
    if (QueryAs<ISource>(e.get())) {
      ++count;
    } else if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(e.get())) {
      count += std::max(container->GetOutputCount(), 0);
    }
  }
  return count;
}

bool SourcesShareTimeBase(const TInterfaceList& sources) {
  std::vector<ComPtr<ISource>> list;
  for (const ComPtr<IInterface>& e : sources) list.push_back(QueryAs<ISource>(e.get()));
  return ShareTimeBase(list);
}

bool OutputsShareTimeBase(ISourceContainer* container) {
  if (!container) return false;
  std::vector<ComPtr<ISource>> list;
  for (int32_t i = 0; i < container->GetOutputCount(); ++i) list.push_back(container->GetOutput(i));
  return ShareTimeBase(list);
}

bool SameTimeBase(ISource* a, ISource* b) {
  // A source shares the time base with itself even if its rate is NaN, which ShareTimeBase would
  // refuse. Testing a first keeps two nulls from passing as the same object.
  if (a && IsSame(a, b)) return true;
  return ShareTimeBase({ComPtr<ISource>(a), ComPtr<ISource>(b)});
}

int64_t ValidSampleCount(ISource* source) {
  if (!source) return 0;
  if (const ComPtr<IDataCollector> collector = QueryAs<IDataCollector>(source);
      collector && collector->GetFillMode() == fmLeftToRight) {
    // Once an overwriting buffer has wrapped, all of it holds samples, so the full data size
    // counts.
    if (collector->GetFullOption() == foOverwrite && collector->GetWrapped()) return source->GetDataSize();
    // Going through uint32_t keeps a count above 2147483647 positive when it is widened to 64
    // bits.
    return int64_t(uint32_t(collector->GetSamplesInBuffer()));
  }
  return source->GetDataSize();
}

int64_t MaxValidSampleCount(const TInterfaceList& sources) {
  // Starting at 0 is also the result for an empty list; entries that are no sources add nothing,
  // as ValidSampleCount answers 0 for null.
  int64_t result = 0;
  for (const ComPtr<IInterface>& e : sources)
    result = std::max(result, ValidSampleCount(QueryAs<ISource>(e.get()).get()));
  return result;
}

bool IsLogarithmicSource(ISource* source) {
  if (!source) return false;
  return source->GetDataDistribution() == kLogarithmicDistribution || IsLogarithmicUnit(source->GetUnit());
}

void AddSourcesExpanded(const TInterfaceList& from, TInterfaceList& to) {
  for (const ComPtr<IInterface>& e : from) {
    // The same order of tests as in CountSourcesInList, so an object that is both goes in as
    // itself and not by its outputs.
    if (const ComPtr<ISource> source = QueryAs<ISource>(e.get())) {
      to.append(QueryAs<IInterface>(source.get()));
    } else if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(e.get())) {
      for (int32_t i = 0; i < container->GetOutputCount(); ++i)
        to.append(QueryAs<IInterface>(container->GetOutput(i).get()));
    }
  }
}

bool IsSimpleMIMO(ISourceContainer* container) {
  const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(container);
  // A block takes at most one source when its maximum is 1 (0 stands for any number).
  return !mimo || (mimo->GetMaxSourceCount() == 1 && mimo->GetHaveOutputsOwnName());
}
