#include "core/tasks/string_poster.h"

#include <QDebug>

#include <cstdint>

TStringPoster* StringPoster = nullptr;

namespace {

// The queue item that stands for an empty line, which needs no buffer.
void* const kEmptyLineItem = reinterpret_cast<void*>(uintptr_t(1));

QString TakeLine(void* item) {
  if (item == kEmptyLineItem) return {};
  auto* line = static_cast<QString*>(item);
  QString text = std::move(*line);
  delete line;
  return text;
}

}  // namespace

TStringPoster::~TStringPoster() {
  while (void* item = PopFirst()) TakeLine(item);
}

QString TStringPoster::TakeQueued(void* item) {
  QString line = TakeLine(item);
  FQueuedLines.fetch_sub(1);
  FQueuedBytes.fetch_sub(QueuedBytesOf(line));
  return line;
}

void TStringPoster::Post(const QString& s) {
  Add(s.isEmpty() ? kEmptyLineItem : new QString(s));
  // Counted after the addition: a consumer that pops the line first only takes the counts below
  // zero for a moment.
  FQueuedLines.fetch_add(1);
  FQueuedBytes.fetch_add(QueuedBytesOf(s));
  while (FQueuedLines.load() > kMaxQueuedLines || FQueuedBytes.load() > kMaxQueuedBytes) {
    void* oldest = PopFirst();
    if (!oldest) break;
    TakeQueued(oldest);
    FDropped.fetch_add(1);
  }
}

TStringPoster::TLineConsumer TStringPoster::SetConsumer(TLineConsumer AConsumer) {
  std::swap(FConsumer, AConsumer);
  if (FConsumer) ProcessItems();
  return AConsumer;
}

void TStringPoster::ProcessItems() {
  RearmWakeUp();
  if (!FConsumer) return;
  QStringList lines;
  // Producers that never pause would otherwise keep one pass, and its list, growing.
  while (lines.size() < kMaxQueuedLines) {
    void* item = PopFirst();
    if (!item) break;
    lines.append(TakeQueued(item));
  }
  if (!IsEmpty()) WakeUp();
  if (const int64_t dropped = FDropped.exchange(0)) lines.prepend(QStringLiteral("%1 lines dropped").arg(dropped));
  if (!lines.isEmpty()) FConsumer(lines);
}

void InitializeStringPoster() {
  if (!StringPoster) StringPoster = new TStringPoster;
}

void FinalizeStringPoster() {
  delete StringPoster;
  StringPoster = nullptr;
}

void PostDebugLine(const QString& s) {
  if (StringPoster)
    StringPoster->Post(s);
  else
    qWarning().noquote() << s;
}
