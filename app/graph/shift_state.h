#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier keys and mouse buttons of a mouse or key event, as one set of flags.

#include <Qt>

#include <cstdint>

enum TShiftFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = uint32_t;

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton,
                         bool bDouble = false);
// The modifier keys held at this moment.
TShiftState GetKeyShiftState();
// Only the keys Shift, Ctrl and Alt of a set.
inline TShiftState KeysOnly(TShiftState shift) { return shift & (ssShift | ssAlt | ssCtrl); }
