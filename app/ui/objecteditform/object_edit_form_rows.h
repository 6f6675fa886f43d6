#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows that show how an object is wired into the graph, above its own rows: the channels of
// an instrument, the sources of a sink (with operation buttons for arithmetic blocks), and for a
// processing object with one output, the switch that shows that output in the selected graph.

#include "core/objects/interfaces.h"

class QWidget;

void CreateWiringRows(IInterface* object, QWidget* parent);
