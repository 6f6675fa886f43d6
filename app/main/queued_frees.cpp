#include "main/queued_frees.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// A queue that refills itself on every round is left after this many.
constexpr int kMaxQueuedFreeRounds = 64;

// Counts the queued calls and deferred deletions sent, so that the sending ends with a round
// that met none.
class TQueuedFreeCounter : public QObject {
 public:
  int Count = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MetaCall || event->type() == QEvent::DeferredDelete) ++Count;
    return false;
  }
};

}  // namespace

void SendQueuedFrees() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  TQueuedFreeCounter counter;
  app->installEventFilter(&counter);
  for (int round = 0; round < kMaxQueuedFreeRounds; ++round) {
    counter.Count = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (counter.Count == 0) break;
  }
  app->removeEventFilter(&counter);
}
