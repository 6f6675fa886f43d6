#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the file formats ask of a list of objects to save: the sources it stands for and whether
// they can go into one file side by side.

#include "signals/signal_list_routines.h"

// The list with every source container replaced by its sources.
TInterfaceList ExpandedSources(const TInterfaceList& objects);
// Every entry a source or source container, 1 to maxSources sources (0: no limit), the first
// holding samples, all on one time base.
bool AlignedSourcesWithData(const TInterfaceList& objects, int32_t maxSources);
// Why the objects are not such sources, for the user; empty when they are.
QString WhyNotAlignedSourcesWithData(const TInterfaceList& objects, int32_t maxSources);
ComPtr<ISource> SourceAt(const TInterfaceList& sources, qsizetype index);
// The object's name with those options; empty for an object that has none.
QString ObjectName(IInterface* object, TNameFlags options);
