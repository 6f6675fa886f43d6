#include "buselements/datagrid/escape_poll.h"

#include "core/platform/message_queue.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kEscapePollMs = 100;

struct TBusyGrid {
  QWidget* Grid = nullptr;
  QPointer<QWidget> Alive;
  int Depth = 0;
  // The windows whose close was refused, each once.
  std::vector<QPointer<QWidget>> RefusedCloses;
};

std::vector<TBusyGrid>& BusyGrids() {
  static std::vector<TBusyGrid> grids;
  return grids;
}

// The busy grid held by the window a close event is for (the widget or its platform window).
TBusyGrid* BusyGridClosedBy(QObject* target) {
  for (TBusyGrid& busy : BusyGrids()) {
    if (!busy.Alive) continue;
    QWidget* window = busy.Grid->window();
    if (target == window || target == window->windowHandle()) return &busy;
  }
  return nullptr;
}

void RefuseClose(TBusyGrid& busy) {
  QWidget* window = busy.Grid->window();
  auto& refused = busy.RefusedCloses;
  if (std::find(refused.begin(), refused.end(), window) == refused.end()) refused.emplace_back(window);
}

class TUserInputBlocker : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      TBusyGrid* busy = BusyGridClosedBy(watched);
      if (!busy) return false;
      // Closing would free the grid whose operation asks: refused for now, as by a window that
      // says no, and asked again when the grid is done.
      event->ignore();
      RefuseClose(*busy);
      return true;
    }
    // A box opened inside the look runs a loop of its own, which must take the user's answer.
    if (QApplication::activeModalWidget() != FModalAtStart) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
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

 private:
  const QPointer<QWidget> FModalAtStart = QApplication::activeModalWidget();
};

// The messages posted to the main thread's message windows stay queued while it lives.
class TMessageHold {
 public:
  TMessageHold() { BeginMessageHold(); }
  ~TMessageHold() { EndMessageHold(); }
  TMessageHold(const TMessageHold&) = delete;
  TMessageHold& operator=(const TMessageHold&) = delete;
};

}  // namespace

bool TEscapePoll::operator()() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (FSinceLastPoll.isValid() && FSinceLastPoll.elapsed() < kEscapePollMs) return IsEscapeDown();
  FSinceLastPoll.start();
  IsEscapeDown();  // its tracking filter must exist before ours, so that ours sees events first
  const TMessageHold hold;
  TUserInputBlocker blocker;
  app->installEventFilter(&blocker);
  QCoreApplication::processEvents();
  app->removeEventFilter(&blocker);
  return IsEscapeDown();
}

TBusyGridMark::TBusyGridMark(QWidget* grid) : FGrid(grid) {
  auto& grids = BusyGrids();
  const auto at = std::find_if(grids.begin(), grids.end(), [grid](const TBusyGrid& busy) { return busy.Grid == grid; });
  if (at == grids.end())
    grids.push_back(TBusyGrid{grid, grid, 1, {}});
  else
    ++at->Depth;
}

TBusyGridMark::~TBusyGridMark() {
  auto& grids = BusyGrids();
  const auto at =
      std::find_if(grids.begin(), grids.end(), [this](const TBusyGrid& busy) { return busy.Grid == FGrid; });
  if (at == grids.end() || --at->Depth > 0) return;
  const std::vector<QPointer<QWidget>> refused = std::move(at->RefusedCloses);
  grids.erase(at);
  // Queued: the close may free the grid, whose code is still on the stack.
  for (const QPointer<QWidget>& window : refused)
    if (window)
      QMetaObject::invokeMethod(
          window,
          [window] {
            if (window) window->close();
          },
          Qt::QueuedConnection);
}
