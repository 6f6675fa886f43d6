/*
 * Builds Qt input events by hand and passes them to a widget with sendEvent, so the widget's
 * handler has run by the time a helper returns. The mouse helpers go through Mouse, which derives
 * the global position from the widget's local point, while the wheel and key helpers build their
 * own events. The events live on the stack, as sendEvent takes no ownership.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, wheel and key events sent straight to a widget, as the window system would deliver them.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace synthetic {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                  Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, keys);
  QCoreApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonPress, at, button, button, keys);
}
inline void DoubleClick(QWidget* w, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, keys);
}
inline void MoveTo(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton,
                   Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // A move has no causing button; the held set alone tells a drag from a hover, so pass
  // Qt::NoButton for a hover.
  Mouse(w, QEvent::MouseMove, at, Qt::NoButton, held, keys);
}
inline void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, keys);
}
inline void Wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // The delta is an angle in eighths of a degree, 120 for one notch of a common wheel; the pixel
  // delta stays empty.
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, key, keys);
  QCoreApplication::sendEvent(w, &e);
}

// A key as the platform delivers it: the shortcut override first, the press when it was accepted.
inline void ShortcutKey(QWidget* w, int key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QKeyEvent override(QEvent::ShortcutOverride, key, keys);
  // Sent out as ignored, the event comes back accepted only when a handler claimed the key.
  override.ignore();
  QCoreApplication::sendEvent(w, &override);
  if (override.isAccepted()) Key(w, key, keys);
}

}  // namespace synthetic
