#include "buselements/lua/lua_direct_getter.h"

#include "objectmodel/items/published_class.h"

#include <lua.hpp>

QVariant TLuaDirectGetter::operator()(const TPublishedObject& object) const {
  switch (FKind) {
    case dkUnsigned: return QVariant(FUnsigned(object));
    case dkTriState: return QVariant(int32_t(FTriState(object)));
    case dkBoolean: return QVariant(FBoolean(object));
    default: return QVariant(FFloat(object));
  }
}

void TLuaDirectGetter::Push(lua_State* L, const TPublishedObject* object) const {
  switch (FKind) {
    case dkUnsigned: lua_pushinteger(L, object ? lua_Integer(FUnsigned(*object)) : 0); return;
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
