#include "core/platform/message_queue.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace message_queue_detail {
// Outlives its window for as long as any handle holds it; the lock keeps a
// window from going away in the middle of a post from another thread. The
// messages wait here, not in Qt's queue, so that one number can be taken out
// ahead of the loop; each post wakes the loop once for the oldest message.
struct TMessageTarget {
  std::mutex Lock;
  TMessageWindow* Window = nullptr;
  std::deque<TMessage> Pending;
};
}  // namespace message_queue_detail

namespace {

QEvent::Type MessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Wakes the window for its oldest pending message; a message taken out early
// leaves one wake-up with nothing to deliver.
class TMessageEvent : public QEvent {
 public:
  TMessageEvent() : QEvent(MessageEventType()) {}
};

int& MessageHoldCount() {
  static int count = 0;
  return count;
}

int& ModalWindowCount() {
  static int count = 0;
  return count;
}

// The windows that skipped something during the hold; the pointers clear when a window goes.
std::vector<QPointer<TMessageWindow>>& HeldWindows() {
  static std::vector<QPointer<TMessageWindow>> windows;
  return windows;
}

void NoteHeldWindow(TMessageWindow* window) {
  auto& windows = HeldWindows();
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.emplace_back(window);
}

}  // namespace

void BeginMessageHold() { ++MessageHoldCount(); }

// A window still held for the other reason notes itself again when its wake-ups come back.
void message_queue_detail::ReleaseHeldWindows() {
  const std::vector<QPointer<TMessageWindow>> windows = std::exchange(HeldWindows(), {});
  for (const QPointer<TMessageWindow>& window : windows)
    if (window) window->ReleaseHeld();
}

void EndMessageHold() {
  if (MessageHoldCount() == 0 || --MessageHoldCount() > 0) return;
  message_queue_detail::ReleaseHeldWindows();
}

bool MessagesHeld() { return MessageHoldCount() > 0; }

void BeginModalWindow() { ++ModalWindowCount(); }

void EndModalWindow() {
  if (ModalWindowCount() == 0 || --ModalWindowCount() > 0) return;
  message_queue_detail::ReleaseHeldWindows();
}

bool ModalWindowOpen() { return ModalWindowCount() > 0; }

TWindowHandle::TWindowHandle(std::shared_ptr<message_queue_detail::TMessageTarget> target)
    : target_(std::move(target)) {}

TMessageWindow::TMessageWindow(THandler handler)
    : handler_(std::move(handler)), target_(std::make_shared<message_queue_detail::TMessageTarget>()) {
  target_->Window = this;
}

TMessageWindow::~TMessageWindow() {
  // From here on posts fail; what is already queued is freed without delivery,
  // outside the lock, since a payload's destructor may post again.
  std::deque<TMessage> dropped;
  {
    std::lock_guard lock(target_->Lock);
    target_->Window = nullptr;
    dropped.swap(target_->Pending);
  }
}

std::optional<TMessage> TMessageWindow::TakeMessage(uint32_t msg) {
  std::lock_guard lock(target_->Lock);
  auto& pending = target_->Pending;
  const auto it = std::find_if(pending.begin(), pending.end(), [msg](const TMessage& m) { return m.Msg == msg; });
  if (it == pending.end()) return std::nullopt;
  TMessage message = std::move(*it);
  pending.erase(it);
  return message;
}

bool TMessageWindow::HeldNow() const {
  return (MessagesHeld() || (waitsForModalWindows_ && ModalWindowOpen())) && QCoreApplication::instance() &&
         thread() == QCoreApplication::instance()->thread();
}

void TMessageWindow::ReleaseHeld() {
  for (; heldWakeUps_ > 0; --heldWakeUps_) QCoreApplication::postEvent(this, new TMessageEvent);
}

bool TMessageWindow::event(QEvent* e) {
  // The lock comes first: a wake-up event was made under it by the posting thread, and taking
  // it orders this read after that, which Qt's queue does as well but out of the sight of
  // ThreadSanitizer.
  std::unique_lock lock(target_->Lock);
  const QEvent::Type type = e->type();
  if (type != MessageEventType()) {
    lock.unlock();
    return QObject::event(e);
  }
  if (HeldNow()) {
    // The message stays queued; its wake-up comes again when the hold ends.
    lock.unlock();
    ++heldWakeUps_;
    NoteHeldWindow(this);
    return true;
  }
  std::optional<TMessage> message;
  if (!target_->Pending.empty()) {
    message = std::move(target_->Pending.front());
    target_->Pending.pop_front();
  }
  lock.unlock();
  if (message) DispatchFromLoop(*message);
  return true;
}

intptr_t TMessageWindow::Dispatch(const TMessage& message) { return handler_ ? handler_(message) : 0; }

// An exception must not unwind through Qt's event loop: it is reported and the
// queue goes on with the next message.
void TMessageWindow::DispatchFromLoop(const TMessage& message) noexcept {
  try {
    Dispatch(message);
  } catch (const std::exception& e) {
    qWarning("message %u: %s", message.Msg, e.what());
  } catch (...) {
    qWarning("message %u: unknown exception", message.Msg);
  }
}

bool PostMessage(const TWindowHandle& window, uint32_t msg, uint64_t wParam, intptr_t lParam, TMessagePayload payload) {
  if (!window.target_) return false;
  std::lock_guard lock(window.target_->Lock);
  if (!window.target_->Window) return false;
  window.target_->Pending.push_back(TMessage{msg, wParam, lParam, std::move(payload)});
  QCoreApplication::postEvent(window.target_->Window, new TMessageEvent);
  return true;
}
