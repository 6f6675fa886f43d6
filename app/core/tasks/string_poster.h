#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The debug log's queue: any thread posts text lines, and the main thread hands them, in
// order, to the log's consumer. A burst that the main thread cannot follow costs its oldest
// lines, not memory: beyond a bound the oldest queued lines go, and the consumer gets one
// "<n> lines dropped" line in their place.

#include "core/tasks/kx_queue_one_consumer.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

class TStringPoster : public TKxQueueOneConsumer {
 public:
  // What the queue holds at most; a line counts its text and its bookkeeping.
  static constexpr int64_t kMaxQueuedLines = 10000;
  static constexpr int64_t kMaxQueuedBytes = int64_t(2) << 20;
  static int64_t QueuedBytesOf(const QString& line) { return int64_t(line.size()) * 2 + 64; }

  // Receives the lines of one pass, oldest first; an empty text is an empty line.
  using TLineConsumer = std::function<void(const QStringList& ALines)>;

  ~TStringPoster() override;

  // Queues a copy of the line, dropping the oldest beyond the bounds. Any thread.
  void Post(const QString& s);
  // Installs the consumer (none removes it) and returns the one it replaces; lines queued while
  // there was none go to it at once. Main thread.
  TLineConsumer SetConsumer(TLineConsumer AConsumer);

 protected:
  // Without a consumer the lines stay queued. One pass hands at most the bound's lines.
  void ProcessItems() override;

 private:
  // The popped item's line, its share taken off the bounds.
  QString TakeQueued(void* item);

  TLineConsumer FConsumer;
  std::atomic<int64_t> FQueuedLines{0};
  std::atomic<int64_t> FQueuedBytes{0};
  std::atomic<int64_t> FDropped{0};
};

extern TStringPoster* StringPoster;

// Makes the poster on the calling thread, the main thread; finalising frees it with the lines
// still queued.
void InitializeStringPoster();
void FinalizeStringPoster();
// Posts the line to the debug log; without a poster it goes to the warning output.
void PostDebugLine(const QString& s);
