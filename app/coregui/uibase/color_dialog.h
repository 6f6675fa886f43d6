#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal colour choice, through the dialog presenter.

#include "coregui/routines/colour_routines.h"

class QWidget;

// Starts at Color; true when the user confirmed, and Color is then the chosen colour.
bool EditColorDialog(TColor& Color, QWidget* owner = nullptr);
