/*
 * Keeps the main window and its work area in guarded pointers, which turn null when the widget is
 * destroyed, and ties other windows to the main one through their native windows.
 */
#include "coregui/uibase/main_form.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<QWidget>& Registered() {
  static QPointer<QWidget> form;
  return form;
}

QPointer<QWidget>& RegisteredWorkArea() {
  static QPointer<QWidget> area;
  return area;
}

}  // namespace

void SetApplicationMainForm(QWidget* form) { Registered() = form; }

QWidget* ApplicationMainForm() { return Registered().data(); }

void SetApplicationWorkArea(QWidget* area) { RegisteredWorkArea() = area; }

QWidget* ApplicationWorkArea() { return RegisteredWorkArea().data(); }

void ApplyAlwaysOnTop(QWidget* window, bool alwaysOnTop) {
  QWidget* main = alwaysOnTop ? ApplicationMainForm() : nullptr;
  if (main) main = main->window();
  // A window cannot be its own transient parent.
  if (main == window) main = nullptr;
  if (!main && !window->windowHandle()) return;      // a window made later starts without one
  if (!window->windowHandle()) window->winId();      // makes its native window
  if (main && !main->windowHandle()) main->winId();  // makes its native window
  // The native windows needed here exist by now; a null parent releases the window again.
  window->windowHandle()->setTransientParent(main ? main->windowHandle() : nullptr);
}
