/*
 * Turns one field of a record into a QVariant or a value on the Lua stack, by the kind the
 * constructor fixed. Both ways start from the record pointer that FRecordOf gives and hand null
 * on, so an object without a record yields the field's empty value. Push adds the lookup of the
 * record and the strings' metatable to PushOf, which batches call with records directly.
 */
#include "buselements/lua/lua_direct_getter.h"

#include "arrays/record_field.h"
#include "buselements/lua/lua_object_tables.h"
#include "objectmodel/items/published_class.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Copies of a constant width, as the compiler inlines them; the field's own read else.
uint32_t UnsignedAt(const void* record, const TKxRecordField& field) {
  const auto* at = static_cast<const char*>(record) + field.offset;
  // The narrow copies fill only the low bytes, so the rest must start as zero.
  uint32_t value = 0;  // little-endian, as the records are
  switch (field.width) {
    case 1: std::memcpy(&value, at, 1); return value;
    case 2: std::memcpy(&value, at, 2); return value;
    case 4: std::memcpy(&value, at, 4); return value;
    default: return uint32_t(field.UnsignedValue(record));
  }
}

}  // namespace

uint32_t TLuaDirectGetter::RecordUnsigned(const void* record) const {
  return record == nullptr ? 0 : UnsignedAt(record, *FField);
}

std::size_t TLuaDirectGetter::ByteCount(const void* record) const {
  if (record == nullptr) return 0;
  const auto width = uint32_t(FField->width);
  // The count comes from the record and may exceed the array: a count of 40 for 32 bytes gives 32.
  return FCount ? std::min(UnsignedAt(record, *FCount), width) : width;
}

QVariant TLuaDirectGetter::operator()(const TPublishedObject& object) const {
  const void* record = FRecordOf(object);
  switch (FKind) {
    case dkUnsigned: return QVariant(FUnsigned(record));
    case dkRecordUnsigned: return QVariant(RecordUnsigned(record));
    case dkRecordBytes:
      return QVariant(
          QByteArray(static_cast<const char*>(record) + (record ? FField->offset : 0), qsizetype(ByteCount(record))));
    case dkTriState: return QVariant(int32_t(FTriState(record)));
    case dkBoolean: return QVariant(FBoolean(record));
    default: return QVariant(FFloat(record));
  }
}

void TLuaDirectGetter::PushOf(lua_State* L, const void* record) const {
  switch (FKind) {
    case dkUnsigned: lua_pushinteger(L, lua_Integer(FUnsigned(record))); return;
    case dkRecordUnsigned: lua_pushinteger(L, lua_Integer(RecordUnsigned(record))); return;
    case dkRecordBytes:
      lua_pushlstring(L, record ? static_cast<const char*>(record) + FField->offset : "", ByteCount(record));
      return;
    case dkTriState: {
      const TTriState state = FTriState(record);
      // Undefined becomes nil, so a filter can tell it from false.
      state == tsUndefined ? lua_pushnil(L) : lua_pushboolean(L, state == tsTrue);
      return;
    }
    case dkBoolean: lua_pushboolean(L, FBoolean(record)); return;
    default: lua_pushnumber(L, FFloat(record));
  }
}

void TLuaDirectGetter::Push(lua_State* L, const TPublishedObject* object) const {
  PushOf(L, object ? FRecordOf(*object) : nullptr);
  if (FKind == dkRecordBytes) KxLua_setbytesmetatable(L, -1);
}

const TLuaDirectGetter* TLuaDirectGetter::Of(const TPublishedProperty& property) {
  // Null when Get holds another callable; otherwise the pointer lies inside Get and lasts only
  // until that is reassigned or destroyed.
  return property.Get.target<TLuaDirectGetter>();
}
