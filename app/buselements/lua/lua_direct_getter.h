#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The getter of a field that filters read on every row (a record's numbers, flags and bytes, a
// proxy's validity): besides the variant of its published property it pushes the value onto
// the Lua stack straight from the record the object reads, so a read makes no variant and no
// conversion, and a run of rows can read it from their records without moving the object.

#include "core/objects/shared_records.h"

#include <QVariant>

#include <cstdint>
#include <functional>

struct lua_State;
struct TKxRecordField;
struct TPublishedProperty;
class TPublishedObject;

class TLuaDirectGetter {
 public:
  // The record an object reads now; none: null.
  using TRecordOf = const void* (*)(const TPublishedObject&);
  // Reads of a record, or of none (null), which gives the field's empty value.
  using TUnsignedRead = std::function<uint32_t(const void* record)>;
  using TTriStateRead = std::function<TTriState(const void* record)>;
  using TFloatRead = std::function<double(const void* record)>;
  using TBooleanRead = std::function<bool(const void* record)>;

  TLuaDirectGetter(TRecordOf recordOf, TUnsignedRead read)
      : FKind(dkUnsigned), FRecordOf(recordOf), FUnsigned(std::move(read)) {}
  TLuaDirectGetter(TRecordOf recordOf, TTriStateRead read)
      : FKind(dkTriState), FRecordOf(recordOf), FTriState(std::move(read)) {}
  TLuaDirectGetter(TRecordOf recordOf, TFloatRead read)
      : FKind(dkFloat), FRecordOf(recordOf), FFloat(std::move(read)) {}
  TLuaDirectGetter(TRecordOf recordOf, TBooleanRead read)
      : FKind(dkBoolean), FRecordOf(recordOf), FBoolean(std::move(read)) {}
  // An unsigned field of the record, read where it lies: the read a filter makes on every row
  // makes no call beyond recordOf.
  TLuaDirectGetter(TRecordOf recordOf, const TKxRecordField& field)
      : FKind(dkRecordUnsigned), FRecordOf(recordOf), FField(&field) {}
  // A byte array of the record as a byte string of the bytes its counting field counts (none:
  // all of them), which answers the module's string methods.
  TLuaDirectGetter(TRecordOf recordOf, const TKxRecordField& bytes, const TKxRecordField* count)
      : FKind(dkRecordBytes), FRecordOf(recordOf), FField(&bytes), FCount(count) {}

  // The property's variant, for every reader but Lua's.
  QVariant operator()(const TPublishedObject& object) const;
  // An integer, a Boolean or nil, a number or a byte string (with the module's methods, as
  // KxLua_pushproperty gives it); none gives the field's empty value.
  void Push(lua_State* L, const TPublishedObject* object) const;
  // The same for a record the object would read, but a byte string leaves the strings'
  // metatable as it is: the caller gives them the module's (KxLua_setbytesmetatable) once for
  // all it pushes.
  void PushOf(lua_State* L, const void* record) const;
  const void* RecordOf(const TPublishedObject& object) const { return FRecordOf(object); }
  // Integers, numbers, Booleans and byte strings; a tri-state reads nil while undefined.
  bool NeverNil() const { return FKind != dkTriState; }
  // A push makes a string: it may allocate, and so raise Lua's memory error.
  bool MakesString() const { return FKind == dkRecordBytes; }
  // The property's getter when it is one of these.
  static const TLuaDirectGetter* Of(const TPublishedProperty& property);

 private:
  enum TKind : uint8_t { dkUnsigned, dkTriState, dkFloat, dkBoolean, dkRecordUnsigned, dkRecordBytes };
  uint32_t RecordUnsigned(const void* record) const;
  // The counted bytes of the record; none: no bytes.
  std::size_t ByteCount(const void* record) const;

  TKind FKind;
  TRecordOf FRecordOf;
  TUnsignedRead FUnsigned;
  TTriStateRead FTriState;
  TFloatRead FFloat;
  TBooleanRead FBoolean;
  const TKxRecordField* FField = nullptr;
  const TKxRecordField* FCount = nullptr;
};
