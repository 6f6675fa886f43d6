#pragma once
// The getter of a field that filters read on every row (a record's numbers and flags, a
// proxy's validity): besides the variant of its published property it pushes the value onto
// the Lua stack straight from the object, so a read makes no variant and no conversion.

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
  using TUnsignedRead = std::function<uint32_t(const TPublishedObject&)>;
  using TTriStateRead = std::function<TTriState(const TPublishedObject&)>;
  using TFloatRead = std::function<double(const TPublishedObject&)>;
  using TBooleanRead = std::function<bool(const TPublishedObject&)>;

  explicit TLuaDirectGetter(TUnsignedRead read) : FKind(dkUnsigned), FUnsigned(std::move(read)) {}
  explicit TLuaDirectGetter(TTriStateRead read) : FKind(dkTriState), FTriState(std::move(read)) {}
  explicit TLuaDirectGetter(TFloatRead read) : FKind(dkFloat), FFloat(std::move(read)) {}
  explicit TLuaDirectGetter(TBooleanRead read) : FKind(dkBoolean), FBoolean(std::move(read)) {}
  // An unsigned field of the record recordOf gives (none: 0), read where it lies: the read a
  // filter makes on every row makes no call beyond recordOf.
  using TRecordOf = const void* (*)(const TPublishedObject&);
  TLuaDirectGetter(TRecordOf recordOf, const TKxRecordField& field)
      : FKind(dkRecordUnsigned), FRecordOf(recordOf), FField(&field) {}

  // The property's variant, for every reader but Lua's.
  QVariant operator()(const TPublishedObject& object) const;
  // An integer, a Boolean or nil, or a number; none gives the field's empty value.
  void Push(lua_State* L, const TPublishedObject* object) const;
  // Integers, numbers and Booleans; a tri-state reads nil while undefined.
  bool NeverNil() const { return FKind != dkTriState; }
  // The property's getter when it is one of these.
  static const TLuaDirectGetter* Of(const TPublishedProperty& property);

 private:
  enum TKind : uint8_t { dkUnsigned, dkTriState, dkFloat, dkBoolean, dkRecordUnsigned };
  uint32_t RecordUnsigned(const TPublishedObject& object) const;

  TKind FKind;
  TUnsignedRead FUnsigned;
  TTriStateRead FTriState;
  TFloatRead FFloat;
  TBooleanRead FBoolean;
  TRecordOf FRecordOf = nullptr;
  const TKxRecordField* FField = nullptr;
};
