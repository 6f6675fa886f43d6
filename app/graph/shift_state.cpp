/*
 * Packs Qt's modifiers and buttons, or the keys polled at the moment, into one bit set: Shift with
 * the left button gives 1 + 8 = 9.
 */
#include "graph/shift_state.h"

#include "objectmodel/routines/desktop_routines.h"

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool bDouble) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  if (bDouble) s |= ssDouble;
  return s;
}

// Sets key bits only; button and double-click bits stay 0.
TShiftState GetKeyShiftState() {
  const uint32_t keys = ModifierKeysDown();
  TShiftState s = 0;
  if (keys & kModifierShift) s |= ssShift;
  if (keys & kModifierAlt) s |= ssAlt;
  if (keys & kModifierControl) s |= ssCtrl;
  return s;
}
