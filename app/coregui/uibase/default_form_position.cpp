#include "coregui/uibase/default_form_position.h"

#include "coregui/uibase/main_form.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 16;
constexpr int kCascadeStep = 24;
constexpr int kCascadeLength = 8;

int& CascadeIndex() {
  static int index = 0;
  return index;
}

// The main window's work area on the screen: the part it registered, else what lies below its
// menus and tool bars; empty without a shown main window.
QRect MainWorkArea() {
  QWidget* main = ApplicationMainForm();
  if (!main || !main->isVisible()) return {};
  const QWidget* area = ApplicationWorkArea();
  if (!area || !area->isVisible()) {
    const auto* mainWindow = qobject_cast<QMainWindow*>(main->window());
    area = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : main->window();
  }
  return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
}

QRect AvailableScreenArea(const QWidget& form, const QRect& workArea) {
  QScreen* screen = workArea.isValid() ? QGuiApplication::screenAt(workArea.center()) : nullptr;
  if (!screen) screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QPoint DefaultFormPosition(const QWidget& form) {
  const QRect work = MainWorkArea();
  const QRect screen = AvailableScreenArea(form, work);
  const QRect room = work.isValid() ? (screen.isValid() ? work.intersected(screen) : work) : screen;
  if (!room.isValid()) return {};
  const int step = kCascadeStep * (CascadeIndex()++ % kCascadeLength);
  QPoint place = room.topLeft() + QPoint(kMargin + step, kMargin + step);
  // A window larger than the room keeps its top left corner in it: the menus stay free.
  const QSize size = form.frameGeometry().size();
  place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())));
  place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - size.height())));
  return place;
}

void PlaceFormIfUnplaced(QWidget& form) {
  if (!form.isWindow() || form.testAttribute(Qt::WA_Moved)) return;
  form.move(DefaultFormPosition(form));
}
