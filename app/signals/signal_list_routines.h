#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Questions about the signal-flow graph and about selections of signal objects: whether a source
// feeds a sink, whether a selection is made of sources, of one class or of free signals, whether
// sources share one time base, how many valid samples a source holds. Only AddSourcesExpanded
// changes anything, and only the list it fills.

#include "signals/source_sink.h"

#include <QList>

#include <cstdint>

using TInterfaceList = QList<ComPtr<IInterface>>;

// Whether source feeds sink directly or (unless onlyDirect) through blocks upstream.
bool IsSourceInputOf(ISource* source, ISink* sink, bool onlyDirect);
// Whether any output of the container feeds sink; false without a container.
bool ContainerFeedsSink(ISourceContainer* container, ISink* sink, bool onlyDirect);
// Whether source feeds sink directly or through a chain of automatically created blocks; unless
// anyCount, every sink on the way must have exactly one source.
bool IsSourceConnectedTo(ISource* source, ISink* sink, bool anyCount);

// Each is false for an empty list.
bool AllAreSources(const TInterfaceList& list);
// Interface of this area; no caller in the program yet.
bool AllHaveSources(const TInterfaceList& list);
bool AllSameSignalClass(const TInterfaceList& list);
// Signals without container that are no proxies of the graph view.
bool AllAreFreeSignals(const TInterfaceList& list);
// Free signals, none of them an instrument: what can be copied as an object file.
bool IsPlainObjectList(const TInterfaceList& list);
// The sources the list stands for, each source container by its outputs; other entries count 0.
int32_t CountSourcesInList(const TInterfaceList& list);

// Same domain, data size and start value, and the sample rate (time domain: with the
// pre-samples) or the bins per hertz (other domains). One entry shares, none does not.
bool SourcesShareTimeBase(const TInterfaceList& sources);
bool OutputsShareTimeBase(ISourceContainer* container);
bool SameTimeBase(ISource* a, ISource* b);

// A data collector that fills from the left counts the samples it holds until it has wrapped
// in overwrite mode; every other source counts its data size.
int64_t ValidSampleCount(ISource* source);
int64_t MaxValidSampleCount(const TInterfaceList& sources);

// Logarithmic data distribution, or a logarithmic unit.
bool IsLogarithmicSource(ISource* source);

// Whether a source container shows its outputs as objects of their own: anything but a
// processing block, or a block with at most one input whose outputs carry names of their own.
bool IsSimpleMIMO(ISourceContainer* container);

// Appends the sources of from to to, every source container replaced by its outputs; other
// entries are skipped.
void AddSourcesExpanded(const TInterfaceList& from, TInterfaceList& to);
