#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Captions of a graph's traces: a logarithmic converter that the graph made for an axis is shown
// under the name of the signal it converts.

#include "core/objects/kx_object.h"

#include <QString>

class ISource;
class TDXGraph;
class TSinkLine;

QString GetGraphSourceCaption(const TDXGraph* AGraph, ISource* ASource, int32_t nDepth, TNameFlags Options);
// The graph captions of the trace's sources joined by "versus"; empty without sources.
QString GetLineCaption(TSinkLine* ALine);
