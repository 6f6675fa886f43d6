#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Ordering objects along the signal flow, for the Sort entry of the add-object menu: instruments
// first, then source containers and sources, then sinks and processing blocks, then anything else,
// function generators last; each object taken is followed at once, depth first, by what it feeds.

#include "core/objects/interfaces.h"

#include <QList>

class TLMSMainForm;
class TObjectScheme;

using TInterfaceList = QList<ComPtr<IInterface>>;

// Reorders the list: the remaining object of highest rank (the earlier one on a tie) is taken,
// then every sink of it (of each of its outputs for a container) in turn. A sink that is not in
// the list stands for the graph proxy or sink container of the list that holds it (the last one),
// and a sink nobody in the list holds is passed over.
void SortObjectList(TInterfaceList& list);

// Puts the scheme's shapes into the order of SortObjectList.
void SortSchemeObjects(TObjectScheme& scheme);

// The add-object menu's Sort entry sorts the window's scheme.
void InstallSchemeSorting(TLMSMainForm& form);
