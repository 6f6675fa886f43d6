#include "buselements/lua/lua_direct_getter.h"

#include "arrays/record_field.h"
#include "objectmodel/items/published_class.h"

#include <lua.hpp>

#include <cstring>

uint32_t TLuaDirectGetter::RecordUnsigned(const TPublishedObject& object) const {
  const void* record = FRecordOf(object);
  if (record == nullptr) return 0;
  // Copies of a constant width, as the compiler inlines them; the field's own read else.
  const auto* at = static_cast<const char*>(record) + FField->offset;
  uint32_t value = 0;  // little-endian, as the records are
  switch (FField->width) {
    case 1: std::memcpy(&value, at, 1); return value;
    case 2: std::memcpy(&value, at, 2); return value;
    case 4: std::memcpy(&value, at, 4); return value;
    default: return uint32_t(FField->UnsignedValue(record));
  }
}

QVariant TLuaDirectGetter::operator()(const TPublishedObject& object) const {
  switch (FKind) {
    case dkUnsigned: return QVariant(FUnsigned(object));
    case dkRecordUnsigned: return QVariant(RecordUnsigned(object));
    case dkTriState: return QVariant(int32_t(FTriState(object)));
    case dkBoolean: return QVariant(FBoolean(object));
    default: return QVariant(FFloat(object));
  }
}

void TLuaDirectGetter::Push(lua_State* L, const TPublishedObject* object) const {
  switch (FKind) {
    case dkUnsigned: lua_pushinteger(L, object ? lua_Integer(FUnsigned(*object)) : 0); return;
    case dkRecordUnsigned: lua_pushinteger(L, object ? lua_Integer(RecordUnsigned(*object)) : 0); return;
    case dkTriState: {
      const TTriState state = object ? FTriState(*object) : tsUndefined;
      state == tsUndefined ? lua_pushnil(L) : lua_pushboolean(L, state == tsTrue);
      return;
    }
    case dkBoolean: lua_pushboolean(L, object && FBoolean(*object)); return;
    default: lua_pushnumber(L, object ? FFloat(*object) : 0.0);
  }
}

const TLuaDirectGetter* TLuaDirectGetter::Of(const TPublishedProperty& property) {
  return property.Get.target<TLuaDirectGetter>();
}
