/*
 * Reads fields of raw records through their descriptions and keeps interface reference counts
 * right when whole records are copied or cleared. The constructor collects the interface offsets
 * once, and the copy, add-reference and clear loops visit only those. Records are stepped through
 * by size_ bytes, so the described size must equal the real element stride.
 */
#include "arrays/record_info.h"

#include "core/objects/interfaces.h"

#include <cstring>

QString TKxRecordField::PublicName() const {
  const char* rest = name;
  while (*rest >= 'a' && *rest <= 'z') ++rest;
  // For "flags" the scan stops at the terminator, so the whole name is used with its first letter
  // raised.
  if (*rest >= 'A' && *rest <= 'Z') return QString::fromLatin1(rest);
  QString whole = QString::fromLatin1(name);
  if (!whole.isEmpty()) whole[0] = whole[0].toUpper();
  return whole;
}

uint64_t TKxRecordField::UnsignedValue(const void* record) const {
  const auto* at = static_cast<const char*>(record) + offset;
  switch (kind) {
    case TKxFieldKind::UInt8:
    case TKxFieldKind::UInt16:
    case TKxFieldKind::UInt32:
    case TKxFieldKind::VariantBool: {
      // Zeroed first because a narrower field fills only the low bytes: a one-byte 0x2A reads as
      // 42. The width must not exceed 4.
      uint32_t value = 0;  // little-endian, as the records are
      std::memcpy(&value, at, size_t(width));
      return value;
    }
    default: return 0;
  }
}

TKxRecordInfo::TKxRecordInfo(const char* name, QUuid guid, int32_t size, std::span<const TKxRecordField> fields,
                             bool busMessage, const TBusFlagSet* flags)
    : name_(name), guid_(guid), size_(size), fields_(fields), busMessage_(busMessage), flags_(flags) {
  for (const TKxRecordField& f : fields_) {
    if (f.kind == TKxFieldKind::Interface) interfaceOffsets_.push_back(f.offset);
    // Points into the caller's field table, which must therefore outlive this object.
    if (flags_ && f.PublicName() == QLatin1String("Flags")) flagField_ = &f;
  }
}

const TKxRecordField* TKxRecordInfo::FindField(const QString& name) const {
  for (const TKxRecordField& f : fields_)
    if (name == QLatin1String(f.name)) return &f;
  return nullptr;
}

namespace {
// Interface fields may lie on 4-byte boundaries only: read and write them bytewise.
IInterface* LoadRef(const void* record, int32_t offset) {
  IInterface* p;
  std::memcpy(&p, static_cast<const char*>(record) + offset, sizeof p);
  return p;
}
void StoreRef(void* record, int32_t offset, IInterface* p) {
  std::memcpy(static_cast<char*>(record) + offset, &p, sizeof p);
}
}  // namespace

// The destination's interface fields must already be valid or null, since they are released.
// Records go in ascending order, so if the ranges overlap, dst must lie below src.
void TKxRecordInfo::CopyRecords(void* dst, const void* src, int64_t count) const {
  auto* d = static_cast<char*>(dst);
  const auto* s = static_cast<const char*>(src);
  for (int64_t i = 0; i < count; ++i, d += size_, s += size_) {
    if (d == s) continue;
    // Take the new references before dropping the old ones: both may be the same interface.
    for (int32_t off : interfaceOffsets_)
      if (IInterface* p = LoadRef(s, off)) p->_AddRef();
    for (int32_t off : interfaceOffsets_)
      if (IInterface* p = LoadRef(d, off)) p->_Release();
    std::memmove(d, s, size_t(size_));
  }
}

void TKxRecordInfo::AddRefRecords(void* records, int64_t count) const {
  auto* r = static_cast<char*>(records);
  for (int64_t i = 0; i < count; ++i, r += size_)
    for (int32_t off : interfaceOffsets_)
      if (IInterface* p = LoadRef(r, off)) p->_AddRef();
}

void TKxRecordInfo::ClearRecords(void* records, int64_t count) const {
  auto* r = static_cast<char*>(records);
  for (int64_t i = 0; i < count; ++i, r += size_)
    for (int32_t off : interfaceOffsets_)
      if (IInterface* p = LoadRef(r, off)) {
        // Cleared before the release, so code that the release runs finds null here, not a dying
        // reference.
        StoreRef(r, off, nullptr);
        p->_Release();
      }
}
