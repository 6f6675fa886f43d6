#include "coregui/uibase/keyboard_on_open.h"

#include "coregui/uibase/app_status.h"

#include <QGuiApplication>
#include <QWindow>
#include <QWidget>

bool OpensForTheUser() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive && AppStatusStack().Status() != asLoading;
}

void TakeKeyboardWhenOpenedForTheUser(QWidget& window) {
  if (!window.isWindow() || !OpensForTheUser()) return;
  window.raise();
  window.activateWindow();
}

bool WindowHasTheKeyboard(const QWidget& widget) {
  const QWidget* window = widget.window();
  return window->isActiveWindow() && window->windowHandle() && window->windowHandle() == QGuiApplication::focusWindow();
}
