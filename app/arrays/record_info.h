#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Record descriptions: name, identifier, element size, fields (with offsets of the element
// layout) and, for a bus message, the names of its flags, of every record that arrays hold. They
// take the place of a registered type library; everything that reads record fields generically
// (reference counting of interface fields, the grid's columns, the scripts' fields and the decode
// tool's lines of a record nothing else describes, the checks that every reader shows every field)
// goes through them.

#include "arrays/record_field.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <span>
#include <vector>

struct TKxElementTypeInfo;
struct TBusFlagSet;

class TKxRecordInfo {
 public:
  TKxRecordInfo(const char* name, QUuid guid, int32_t size, std::span<const TKxRecordField> fields, bool busMessage,
                const TBusFlagSet* flags = nullptr);

  QString GetName() const { return QString::fromLatin1(name_); }
  QUuid Guid() const { return guid_; }
  int32_t GetSize() const { return size_; }
  std::span<const TKxRecordField> Fields() const { return fields_; }
  const TKxRecordField* FindField(const QString& name) const;
  bool IsBusMessage() const { return busMessage_; }
  // The names of the bits of the flag word (the field named "Flags"); none for a record without.
  const TBusFlagSet* Flags() const { return flags_; }
  const TKxRecordField* FlagField() const { return flagField_; }
  uint32_t FlagWord(const void* record) const { return flagField_ ? uint32_t(flagField_->UnsignedValue(record)) : 0; }
  // Byte offsets of the counted interface fields, in field order.
  std::span<const int32_t> InterfaceOffsets() const { return interfaceOffsets_; }

  // Element copies that count interface fields: the destination takes references to the
  // source's interfaces and releases the ones it held. Both may lie on 4-byte boundaries.
  void CopyRecords(void* dst, const void* src, int64_t count) const;
  // Takes one more reference for every interface in count records (after a raw byte copy).
  void AddRefRecords(void* records, int64_t count) const;
  // Releases every interface in count records and clears the fields.
  void ClearRecords(void* records, int64_t count) const;

 private:
  const char* name_;
  QUuid guid_;
  int32_t size_;
  std::span<const TKxRecordField> fields_;
  bool busMessage_;
  const TBusFlagSet* flags_;
  const TKxRecordField* flagField_ = nullptr;
  std::vector<int32_t> interfaceOffsets_;
};
