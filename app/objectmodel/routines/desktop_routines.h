#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The few general routines that touch the desktop: clipboard, keyboard state, shortcuts and the
// screen area. They need a running QGuiApplication (offscreen in tests).

#include "core/objects/exception.h"
#include "objectmodel/routines/rect_routines.h"

#include <QKeySequence>
#include <QString>

// The silent exception that ends an operation the user cancelled.
class EAbort : public Exception {
 public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Raises Exception "Can not open clipboard" when there is no clipboard.
void CopyTextToClipboard(const QString& text);

// Modifier bits of ModifierKeysDown.
inline constexpr uint32_t kModifierShift = 1;
inline constexpr uint32_t kModifierAlt = 2;
inline constexpr uint32_t kModifierControl = 4;

bool IsCtrlDown();
// Tests fix the Control key's state: 1 held, 0 released, -1 the keyboard again.
void SetCtrlDownOverride(int state);
uint32_t ModifierKeysDown();
// Escape as the application last saw it; tracked from the first call on.
bool IsEscapeDown();
// Interface of this area; no caller in the program yet.
void AbortOnEscape();

// The shortcut with the modifier prefix of index (0 none ... 7 "Alt+Ctrl+Shift+") in front;
// index above 7 gives no shortcut, and no shortcut stays none.
QKeySequence ShortCutWithModifier(const QKeySequence& shortCut, int32_t index);

// The available desktop area of all screens; an empty rectangle without screens.
TRect DesktopArea();
void EnsureRectOnDesktop(TRect& r);
TRect RectOnDesktop(const TRect& r);
