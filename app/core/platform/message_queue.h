#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main-thread message queue: hidden message windows that background threads
// post numbered messages to. It runs on Qt's event
// loop, so the same queue serves the desktop application and console runs
// alike.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Numbers the message ids are built on; the queue itself gives no meaning to
// any other id.
constexpr uint32_t kWmUser = 0x0400;  // first id free for the application's own messages

// Whatever a message carries beyond its two numbers. It is freed with the
// message, also when the message is never handled because its window went away.
using TMessagePayload = std::shared_ptr<void>;

struct TMessage {
  uint32_t Msg = 0;
  uint64_t WParam = 0;
  intptr_t LParam = 0;
  TMessagePayload Payload;
};

class TWindowHandle;

// Holds the main thread's message windows: while a hold is taken, their messages stay queued in
// order and are delivered once the last hold ends.
// A long operation on the main thread takes one, so that no message handler runs in its middle.
// Main thread only.
void BeginMessageHold();
void EndMessageHold();
bool MessagesHeld();

// Counts the program's open modal windows. While one is open, the message windows that wait for
// modal windows keep their messages in order until the last one closes: a hand-over from another
// start, a load or a box handled in the middle would change or ask about what the window edits.
// The other windows go on, so that measuring and writing go on behind it. Main thread only.
void BeginModalWindow();
void EndModalWindow();
bool ModalWindowOpen();

// Counts a modal window for as long as it lives.
class TModalWindowScope {
 public:
  TModalWindowScope() { BeginModalWindow(); }
  ~TModalWindowScope() { EndModalWindow(); }
  TModalWindowScope(const TModalWindowScope&) = delete;
  TModalWindowScope& operator=(const TModalWindowScope&) = delete;
};

// Queues a message for the window's thread and returns at once; callable from
// any thread. False (the payload freed) when the window is gone.
bool PostMessage(const TWindowHandle& window, uint32_t msg, uint64_t wParam = 0, intptr_t lParam = 0,
                 TMessagePayload payload = {});

namespace message_queue_detail {
struct TMessageTarget;
// Wakes the windows that kept messages during a hold that has ended.
void ReleaseHeldWindows();
}  // namespace message_queue_detail

// A cheap, copyable reference to a message window that any thread may hold and
// post through. It stays safe to use after the window is gone: posting then
// fails.
class TWindowHandle {
 public:
  TWindowHandle() = default;

 private:
  friend class TMessageWindow;
  friend bool PostMessage(const TWindowHandle&, uint32_t, uint64_t, intptr_t, TMessagePayload);
  explicit TWindowHandle(std::shared_ptr<message_queue_detail::TMessageTarget> target);
  std::shared_ptr<message_queue_detail::TMessageTarget> target_;
};

// A window without a face: it receives the messages posted to it, in the order
// they were posted, on the thread that created it, and hands each to its
// handler. Destroying it drops the messages still pending.
class TMessageWindow : public QObject {
 public:
  using THandler = std::function<intptr_t(const TMessage&)>;

  explicit TMessageWindow(THandler handler);
  ~TMessageWindow() override;
  TMessageWindow(const TMessageWindow&) = delete;
  TMessageWindow& operator=(const TMessageWindow&) = delete;

  TWindowHandle Handle() const { return TWindowHandle(target_); }

  // Whether its messages wait while a modal window is open (BeginModalWindow); off by default.
  void SetWaitsForModalWindows(bool value) { waitsForModalWindows_ = value; }

  // Takes the oldest pending message of this number out of the queue, so that
  // a caller waiting on the main thread can handle it there and then; it is
  // then never delivered. Any thread.
  std::optional<TMessage> TakeMessage(uint32_t msg);

 protected:
  bool event(QEvent* e) override;

 private:
  friend void message_queue_detail::ReleaseHeldWindows();
  intptr_t Dispatch(const TMessage& message);
  void DispatchFromLoop(const TMessage& message) noexcept;
  bool HeldNow() const;
  // Wakes the window again for what waited during the hold.
  void ReleaseHeld();

  THandler handler_;
  std::shared_ptr<message_queue_detail::TMessageTarget> target_;
  bool waitsForModalWindows_ = false;
  int heldWakeUps_ = 0;  // wake-ups that found a hold
};
