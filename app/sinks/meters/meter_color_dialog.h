#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour dialog of the meter displays' colour entries, run through the dialog presenter.

#include "coregui/routines/colour_routines.h"

class QWidget;

// Starts at initial (none when negative); true when the user confirmed a colour.
bool AskMeterColor(QWidget* parent, TColor initial, TColor& chosen);
