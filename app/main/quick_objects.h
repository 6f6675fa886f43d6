#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the quick set-ups share: whether a class of the registry can be made, the marks that let
// a set-up dismantle itself from either end, and the sources they take.

#include "core/objects/interfaces.h"

#include <QUuid>

#include <cstdint>

class IInstrument;
class IMIMO;
class ISource;
class TDXGraph;

bool QuickClassAvailable(const QUuid& classGuid);
// Marks an object as made for a quick set-up: AutoCreated; a sink goes with its last source,
// and with deleteOnNoSink a block goes when its output loses its last sink.
void MarkAutoCreated(IInterface* object, bool deleteOnNoSink);
// Drops an object that never joined the graph.
void DropQuickObject(IInterface* object);
ComPtr<ISource> QuickOutput0(IMIMO* block);
ComPtr<ISource> QuickChannelSource(IInstrument* instrument, int32_t index);
// Selects a graph for a set-up of the instrument's channels; with more than eight channels its
// side and bottom scales stand on tabs.
void PrepareQuickGraph(TDXGraph& graph, IInstrument* instrument);
