/*
 * Counts the references to a shared text block: a non-empty text starts its block at 1, each
 * counted copy adds 1, and the Release that takes away the last one deletes it.
 */
#include "arrays/text_element.h"

#include <atomic>
#include <cstring>

struct TKxText::Data {
  std::atomic<int32_t> refs;
  QString text;
};

TKxText::TKxText(const QString& text) {
  if (!text.isEmpty()) data_ = new Data{{1}, text};
}

QString TKxText::ToString() const { return data_ ? data_->text : QString(); }

void TKxText::AddRef() const {
  if (data_) data_->refs.fetch_add(1, std::memory_order_relaxed);
}

void TKxText::Release() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (data_ && data_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data_;
  data_ = nullptr;
}

void TKxText::AddRefSlot(const void* slot) {
  Data* data;
  std::memcpy(&data, slot, sizeof data);
  if (data) data->refs.fetch_add(1, std::memory_order_relaxed);
}

template <>
const TKxElementTypeInfo* TypeInfoOf<TKxText>() {
  static const TKxElementTypeInfo info{"string", vtUndefined, false, nullptr};
  return &info;
}
