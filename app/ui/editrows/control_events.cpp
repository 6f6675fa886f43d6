/*
 * Turns two kinds of Qt event on a watched control into callbacks by means of an event filter, so
 * the control needs no subclass. The filter is a child of the control it watches and is destroyed
 * with it.
 */
#include "ui/editrows/control_events.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TEnterExitFilter : public QObject {
 public:
  TEnterExitFilter(QObject* parent, std::function<void()> onEnter, std::function<void()> onExit)
      : QObject(parent), FOnEnter(std::move(onEnter)), FOnExit(std::move(onExit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FOnEnter();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Opening the control's own drop-down or switching windows is no leaving.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) FOnExit();
    }
    // Focus events go on to the control, which needs them for its own cursor and selection; just
    // the Enter key press is swallowed.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FOnEnter;
  std::function<void()> FOnExit;
};

}  // namespace

void WatchEnterAndExit(QWidget* control, std::function<void()> onEnter, std::function<void()> onExit) {
  control->installEventFilter(new TEnterExitFilter(control, std::move(onEnter), std::move(onExit)));
}
