#pragma once
// The debug log's queue: any thread posts text lines, and the main thread hands them, in
// order, to the log's consumer.

#include "core/tasks/kx_queue_one_consumer.h"

#include <QString>
#include <QStringList>

#include <functional>

class TStringPoster : public TKxQueueOneConsumer {
 public:
  // Receives the lines of one pass, oldest first; an empty text is an empty line.
  using TLineConsumer = std::function<void(const QStringList& ALines)>;

  ~TStringPoster() override;

  // Queues a copy of the line. Any thread.
  void Post(const QString& s);
  // Installs the consumer (none removes it) and returns the one it replaces; lines queued while
  // there was none go to it at once. Main thread.
  TLineConsumer SetConsumer(TLineConsumer AConsumer);

 protected:
  // Without a consumer the lines stay queued.
  void ProcessItems() override;

 private:
  TLineConsumer FConsumer;
};

extern TStringPoster* StringPoster;

// Makes the poster on the calling thread, the main thread; finalising frees it with the lines
// still queued.
void InitializeStringPoster();
void FinalizeStringPoster();
// Posts the line to the debug log; without a poster it goes to the warning output.
void PostDebugLine(const QString& s);
