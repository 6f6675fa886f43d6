#include "buselements/datagrid/escape_poll.h"

#include "objectmodel/routines/desktop_routines.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

constexpr qint64 kEscapePollMs = 100;

class TUserInputBlocker : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
      // Closing a window would free the grid whose operation asks: refused, as the window
      // manager's request would be by a window that says no.
      case QEvent::Close: event->ignore(); return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
      case QEvent::Drop:
      case QEvent::DragEnter:
      case QEvent::DragMove: return true;
      default: return false;
    }
  }
};

}  // namespace

bool TEscapePoll::operator()() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (FSinceLastPoll.isValid() && FSinceLastPoll.elapsed() < kEscapePollMs) return IsEscapeDown();
  FSinceLastPoll.start();
  IsEscapeDown();  // its tracking filter must exist before ours, so that ours sees events first
  TUserInputBlocker blocker;
  app->installEventFilter(&blocker);
  QCoreApplication::processEvents();
  app->removeEventFilter(&blocker);
  return IsEscapeDown();
}
