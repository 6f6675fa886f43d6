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

void TStringPoster::Post(const QString& s) { Add(s.isEmpty() ? kEmptyLineItem : new QString(s)); }

TStringPoster::TLineConsumer TStringPoster::SetConsumer(TLineConsumer AConsumer) {
  std::swap(FConsumer, AConsumer);
  if (FConsumer) ProcessItems();
  return AConsumer;
}

void TStringPoster::ProcessItems() {
  RearmWakeUp();
  if (!FConsumer) return;
  QStringList lines;
  while (void* item = PopFirst()) lines.append(TakeLine(item));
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
