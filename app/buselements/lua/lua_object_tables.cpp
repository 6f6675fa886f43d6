#include "buselements/lua/lua_object_tables.h"

#include "buselements/lua/element_proxy.h"
#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_direct_getter.h"
#include "buselements/lua/lua_filter_state.h"
#include "buselements/lua/lua_grid_host.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

uint64_t TLuaObjectRegistry::Add(const TPublishedObject* object) {
  FObjects.push_back(object);
  return FObjects.size() - 1;
}

// A directly read field of one table's object. The object, a proxy or one of its fixed sub-objects, is
// used while the registry still holds the proxy's id; ids are never given again.
struct TDirectFieldOfObject {
  const TLuaDirectGetter* Getter;
  uint64_t ObjectId;
  const TPublishedObject* Object;
  bool HasValue = false;  // its values table holds it
};

namespace {

const TPublishedObject* ResolveProxiedObject(lua_State* L, int idIndex, int subIndex) {
  const TPublishedObject* object =
      LuaFilterStateOf(L)->Objects().Find(static_cast<uint64_t>(lua_tointeger(L, idIndex)));
  const auto* sub = static_cast<const TPublishedProperty*>(lua_touserdata(L, subIndex));
  if (object != nullptr && sub != nullptr) object = SubObjectOf(sub->Get(*object));
  return object;
}

// Three names scripts write without the underscore the properties need.
const char* PropertyNameOfKey(const char* key) {
  for (const char* name : {"Read", "Begin", "End"})
    if (std::strcmp(key, name) == 0) return key;
  return nullptr;
}

const TPublishedProperty* FindExactProperty(const TPublishedClass& cls, const char* key) {
  QString name = QString::fromUtf8(key);
  if (PropertyNameOfKey(key) != nullptr) name += u'_';
  std::vector<const TPublishedProperty*> properties;
  cls.ListProperties(properties);
  for (const TPublishedProperty* p : properties)
    if (p->Name == name) return p;
  return nullptr;
}

const TPublishedObject* PresentObject(const TLuaObjectRegistry& objects, const TDirectFieldOfObject& field) {
  return objects.Find(field.ObjectId) ? field.Object : nullptr;
}

const TPublishedObject* PresentObject(lua_State* L, const TDirectFieldOfObject& field) {
  return PresentObject(LuaFilterStateOf(L)->Objects(), field);
}

// A field read through its getter: all but tri-states join the values table.
int ReadDirectField(lua_State* L, TDirectFieldOfObject& field) {
  if (!field.HasValue && field.Getter->NeverNil()) {
    LuaFilterStateOf(L)->FieldValues().Add(L, field, lua_upvalueindex(5), 2, lua_upvalueindex(6));
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(5));
    return 1;
  }
  field.Getter->Push(L, PresentObject(L, field));
  return 1;
}

// __index of the values table: upvalues id, sub-object property, Getters, class, the values
// table and the object's table. The class stays known when the object went, so a field still reads as the empty value
// of its kind.
int ObjectTableIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  const int cached = lua_rawget(L, lua_upvalueindex(3));
  // A record field's getter is kept boxed with its object and reads straight onto the stack.
  if (cached == LUA_TUSERDATA) return ReadDirectField(L, *static_cast<TDirectFieldOfObject*>(lua_touserdata(L, -1)));
  // Any other property's getter is kept as the property itself: a read is one property read.
  if (cached == LUA_TLIGHTUSERDATA) {
    const auto* property = static_cast<const TPublishedProperty*>(lua_touserdata(L, -1));
    KxLua_pushproperty(L, *property, ResolveProxiedObject(L, lua_upvalueindex(1), lua_upvalueindex(2)));
    return 1;
  }
  if (cached == LUA_TFUNCTION) {
    lua_call(L, 0, 1);
    return 1;
  }
  if (cached == LUA_TTABLE) return 1;
  lua_pushnil(L);
  const auto* cls = static_cast<const TPublishedClass*>(lua_touserdata(L, lua_upvalueindex(4)));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  const TPublishedProperty* property = key && cls ? FindExactProperty(*cls, key) : nullptr;
  if (property == nullptr || property->Kind == nullptr) return 1;
  const TTypeKind kind = property->Kind->Kind;
  if (property->Kind == TypeInfoSubObject()) {
    const TPublishedObject* object = ResolveProxiedObject(L, lua_upvalueindex(1), lua_upvalueindex(2));
    if (object == nullptr || SubObjectOf(property->Get(*object)) == nullptr) return 1;
    KxLua_pushobject(L, static_cast<uint64_t>(lua_tointeger(L, lua_upvalueindex(1))), property);
  } else if (kind == TTypeKind::tkVariant || kind == TTypeKind::tkClass || kind == TTypeKind::tkInterface ||
             kind == TTypeKind::tkUnknown || kind == TTypeKind::tkDynArray || kind == TTypeKind::tkSet) {
    return 1;
  } else if (const TLuaDirectGetter* getter = TLuaDirectGetter::Of(*property)) {
    const TDirectFieldOfObject field{getter, static_cast<uint64_t>(lua_tointeger(L, lua_upvalueindex(1))),
                                     ResolveProxiedObject(L, lua_upvalueindex(1), lua_upvalueindex(2))};
    lua_pushvalue(L, 2);
    auto* box = static_cast<TDirectFieldOfObject*>(lua_newuserdata(L, sizeof(field)));
    *box = field;
    lua_rawset(L, lua_upvalueindex(3));
    return ReadDirectField(L, *box);
  } else {
    lua_pushvalue(L, 2);
    lua_pushlightuserdata(L, const_cast<TPublishedProperty*>(property));
    lua_rawset(L, lua_upvalueindex(3));
    KxLua_pushproperty(L, *property, ResolveProxiedObject(L, lua_upvalueindex(1), lua_upvalueindex(2)));
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, lua_upvalueindex(3));
  return 1;
}

// The iterator of a listing: upvalues the names (a sequence) and the position.
int ObjectListingNext(lua_State* L) {
  const lua_Integer position = lua_tointeger(L, lua_upvalueindex(2)) + 1;
  lua_pushinteger(L, position);
  lua_replace(L, lua_upvalueindex(2));
  if (lua_rawgeti(L, lua_upvalueindex(1), position) != LUA_TSTRING) return 1;
  lua_pushvalue(L, -1);
  lua_gettable(L, 1);
  return 2;
}

// __pairs: upvalues id and sub-object property.
int ObjectTablePairs(lua_State* L) {
  const TPublishedObject* object = ResolveProxiedObject(L, lua_upvalueindex(1), lua_upvalueindex(2));
  lua_newtable(L);
  if (object != nullptr) {
    std::vector<const TPublishedProperty*> properties;
    object->PublishedClass()->ListProperties(properties);
    lua_Integer index = 0;
    for (const TPublishedProperty* p : properties) {
      if (p->Name == QLatin1String("Alias")) continue;
      QString name = p->Name;
      if (name == QLatin1String("Read_") || name == QLatin1String("Begin_") || name == QLatin1String("End_"))
        name.chop(1);
      KxLua_pushstring(L, name);
      lua_rawseti(L, -2, ++index);
    }
  }
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &ObjectListingNext, 2);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

}  // namespace

namespace {
// A field's values table, key and object table in the list of TLuaFieldValues.
constexpr int kSlotsPerField = 3;
constexpr int kValuesSlot = 1, kKeySlot = 2, kObjectSlot = 3;
// What the rows of a pass push on top of the fields' tables.
constexpr int kPassStackRoom = 8;

lua_Integer FieldSlot(size_t field, int slot) { return lua_Integer(kSlotsPerField * field + size_t(slot)); }
}  // namespace

void TLuaFieldValues::PushTables(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, FTablesRef); }

void TLuaFieldValues::Add(lua_State* L, TDirectFieldOfObject& field, int valuesIndex, int keyIndex, int objectIndex) {
  valuesIndex = lua_absindex(L, valuesIndex);
  keyIndex = lua_absindex(L, keyIndex);
  objectIndex = lua_absindex(L, objectIndex);
  // Whatever raises the memory error leaves the field out: the value goes in last.
  FFields.reserve(FFields.size() + 1);
  if (FTablesRef == 0) {
    lua_newtable(L);
    FTablesRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  PushTables(L);
  const int indexes[kSlotsPerField] = {valuesIndex, keyIndex, objectIndex};
  for (int slot = kValuesSlot; slot <= kObjectSlot; ++slot) {
    lua_pushvalue(L, indexes[slot - kValuesSlot]);
    lua_rawseti(L, -2, FieldSlot(FFields.size(), slot));
  }
  lua_pop(L, 1);
  lua_pushvalue(L, keyIndex);
  field.Getter->Push(L, PresentObject(L, field));
  lua_rawset(L, valuesIndex);
  FFields.push_back(&field);
  field.HasValue = true;
}

int TLuaFieldValues::RefreshProtected(lua_State* L) {
  static_cast<const TLuaFieldValues*>(lua_touserdata(L, 1))->RefreshFrom(L, 0);
  return 0;
}

void TLuaFieldValues::Refresh(lua_State* L) {
  if (std::none_of(FFields.begin(), FFields.end(),
                   [](const TDirectFieldOfObject* f) { return f->Getter->MakesString(); }))
    return RefreshFrom(L, 0);
  lua_pushcfunction(L, &RefreshProtected);
  lua_pushlightuserdata(L, this);
  if (lua_pcall(L, 1, 0, 0) == LUA_OK) return;
  lua_pop(L, 1);
  Clear(L);
}

void TLuaFieldValues::RefreshFrom(lua_State* L, size_t first) const {
  if (first >= FFields.size()) return;
  PushTables(L);
  for (size_t f = first; f < FFields.size(); ++f) {
    lua_rawgeti(L, -1, FieldSlot(f, kValuesSlot));
    lua_rawgeti(L, -2, FieldSlot(f, kKeySlot));
    FFields[f]->Getter->Push(L, PresentObject(L, *FFields[f]));
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

void TLuaFieldValues::BeginPass(lua_State* L, bool direct) {
  FPassFields = 0;
  FDirectFields = 0;
  FPassDirect = direct;
  FPassBase = lua_gettop(L) + 1;
  FPassObjects = &LuaFilterStateOf(L)->Objects();
  JoinPass(L);
}

// The fields that joined since the pass began (a filter compiled for the pass reads its fields
// on its first row) go on the stack after those there, while nothing else lies above them.
void TLuaFieldValues::JoinPass(lua_State* L) {
  const size_t first = FPassFields, fields = FFields.size();
  if (first == fields || lua_gettop(L) != FPassBase + kSlotsPerField * int(first) - 1) return;
  // Without room the refreshes take the registry's way.
  if (!lua_checkstack(L, kSlotsPerField * int(fields - first) + 1 + kPassStackRoom)) return;
  PushTables(L);
  const int tables = lua_gettop(L);
  for (lua_Integer slot = FieldSlot(first, kValuesSlot); slot <= FieldSlot(fields - 1, kObjectSlot); ++slot)
    lua_rawgeti(L, tables, slot);
  lua_remove(L, tables);
  FPassFields = fields;
  if (!FPassDirect || FDirectFields != first) return;
  for (size_t f = first; f < FPassFields; ++f) {
    const int values = FPassBase + kSlotsPerField * int(f);
    lua_pushvalue(L, values + kKeySlot - 1);
    lua_pushvalue(L, -1);
    lua_rawget(L, values);
    // Counted once it is there: setting the key anew may raise the memory error.
    lua_rawset(L, values + kObjectSlot - 1);
    FDirectFields = f + 1;
  }
}

void TLuaFieldValues::RefreshInPass(lua_State* L) {
  if (FPassFields < FFields.size()) JoinPass(L);
  for (size_t f = 0; f < FPassFields; ++f) {
    const int values = FPassBase + kSlotsPerField * int(f);
    lua_pushvalue(L, values + kKeySlot - 1);
    FFields[f]->Getter->Push(L, PresentObject(*FPassObjects, *FFields[f]));
    lua_rawset(L, values + (f < FDirectFields ? kObjectSlot : kValuesSlot) - 1);
  }
  if (FPassFields < FFields.size()) RefreshFrom(L, FPassFields);
}

void TLuaFieldValues::PushPassSlot(lua_State* L, size_t field) const {
  const int values = FPassBase + kSlotsPerField * int(field);
  lua_pushvalue(L, values + (field < FDirectFields ? kObjectSlot : kValuesSlot) - 1);
  lua_pushvalue(L, values + kKeySlot - 1);
}

bool TLuaFieldValues::PassFieldReads(lua_State* L, size_t field, int tableIndex, int keyIndex) const {
  const int values = FPassBase + kSlotsPerField * int(field);
  return lua_rawequal(L, values + kObjectSlot - 1, tableIndex) &&
         (keyIndex == 0 || lua_rawequal(L, values + kKeySlot - 1, keyIndex));
}

const void* TLuaFieldValues::PassRecord(size_t field) const {
  const TPublishedObject* object = PresentObject(*FPassObjects, *FFields[field]);
  return object ? FFields[field]->Getter->RecordOf(*object) : nullptr;
}

void TLuaFieldValues::FillPassArray(lua_State* L, size_t field, const void* const* records, int count,
                                    int arrayIndex) const {
  arrayIndex = lua_absindex(L, arrayIndex);
  const TLuaDirectGetter& getter = *FFields[field]->Getter;
  for (int row = 0; row < count; ++row) {
    getter.PushOf(L, records[row]);
    lua_rawseti(L, arrayIndex, row + 1);
  }
}

bool TLuaFieldValues::PassFieldMakesStrings(size_t field) const { return FFields[field]->Getter->MakesString(); }

bool TLuaFieldValues::PassMakesStrings() const {
  for (size_t f = 0; f < FPassFields; ++f)
    if (PassFieldMakesStrings(f)) return true;
  return false;
}

// The values go back to their values tables; their keys stay in the object tables with nil, so
// that the next pass allocates nothing.
void TLuaFieldValues::EndPass(lua_State* L) {
  if (FDirectFields > 0) {
    PushTables(L);
    for (size_t f = 0; f < FDirectFields; ++f) {
      lua_rawgeti(L, -1, FieldSlot(f, kValuesSlot));
      lua_rawgeti(L, -2, FieldSlot(f, kKeySlot));
      lua_rawgeti(L, -3, FieldSlot(f, kObjectSlot));
      lua_pushvalue(L, -2);
      lua_pushvalue(L, -1);
      lua_rawget(L, -3);
      lua_rawset(L, -5);
      lua_pushvalue(L, -2);
      lua_pushnil(L);
      lua_rawset(L, -3);
      lua_pop(L, 3);
    }
    lua_pop(L, 1);
  }
  FPassFields = 0;
  FDirectFields = 0;
}

void TLuaFieldValues::Clear(lua_State* L) {
  if (FFields.empty()) return;
  PushTables(L);
  for (size_t f = 0; f < FFields.size(); ++f) {
    lua_rawgeti(L, -1, FieldSlot(f, kValuesSlot));
    lua_rawgeti(L, -2, FieldSlot(f, kKeySlot));
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    FFields[f]->HasValue = false;
  }
  for (lua_Integer slot = 1; slot <= FieldSlot(FFields.size(), 0); ++slot) {
    lua_pushnil(L);
    lua_rawseti(L, -2, slot);
  }
  lua_pop(L, 1);
  FFields.clear();
  FPassFields = 0;
  FDirectFields = 0;
}

// An object's table is empty; its metatable's __index is the values table, whose own __index
// reads through the getters.
void KxLua_pushobject(lua_State* L, uint64_t objectId, const TPublishedProperty* subObject) {
  const TPublishedObject* object = LuaFilterStateOf(L)->Objects().Find(objectId);
  if (object != nullptr && subObject != nullptr) object = SubObjectOf(subObject->Get(*object));
  lua_newtable(L);
  lua_createtable(L, 0, 5);
  lua_newtable(L);  // Getters
  lua_newtable(L);  // values
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, static_cast<lua_Integer>(objectId));
  lua_pushlightuserdata(L, const_cast<TPublishedProperty*>(subObject));
  lua_pushvalue(L, -5);
  lua_pushlightuserdata(L, object ? const_cast<TPublishedClass*>(object->PublishedClass()) : nullptr);
  lua_pushvalue(L, -6);
  lua_pushvalue(L, -10);
  lua_pushcclosure(L, &ObjectTableIndex, 6);
  lua_setfield(L, -2, "__index");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  lua_setfield(L, -3, "__index");
  lua_setfield(L, -2, "Getters");
  lua_pushcfunction(L, &KxLua_readonlynewindex);
  lua_setfield(L, -2, "__newindex");
  lua_pushinteger(L, static_cast<lua_Integer>(objectId));
  lua_pushlightuserdata(L, const_cast<TPublishedProperty*>(subObject));
  lua_pushcclosure(L, &ObjectTablePairs, 2);
  lua_setfield(L, -2, "__pairs");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
}

void KxLua_pushgetters(lua_State* L, int tableIndex) {
  lua_getmetatable(L, tableIndex);
  lua_getfield(L, -1, "Getters");
  lua_remove(L, -2);
}

void KxLua_setbytesmetatable(lua_State* L, int index) {
  index = lua_absindex(L, index);
  if (lua_getglobal(L, "data_metatable") == LUA_TTABLE)
    lua_setmetatable(L, index);
  else
    lua_pop(L, 1);
}

void KxLua_pushproperty(lua_State* L, const TPublishedProperty& property, const TPublishedObject* object) {
  const QVariant value = object != nullptr ? property.Get(*object) : QVariant();
  const PTypeInfo kind = property.Kind;
  switch (kind->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      // The getters give 32-bit numbers; read them without Qt's conversions.
      lua_pushinteger(L, value.typeId() == QMetaType::UInt  ? lua_Integer(*static_cast<const uint*>(value.constData()))
                         : value.typeId() == QMetaType::Int ? lua_Integer(*static_cast<const int*>(value.constData()))
                                                            : static_cast<lua_Integer>(value.toLongLong()));
      return;
    case TTypeKind::tkEnumeration:
      if (kind == TypeInfoTriState()) {
        const int state = value.isValid() ? value.toInt() : 0;
        state == 0 ? lua_pushnil(L) : lua_pushboolean(L, state == 2);
      } else if (kind == TypeInfoBoolean()) {
        lua_pushboolean(L, value.toBool());
      } else {
        lua_pushinteger(L, static_cast<lua_Integer>(value.toLongLong()));
      }
      return;
    case TTypeKind::tkFloat: lua_pushnumber(L, value.toDouble()); return;
    case TTypeKind::tkInt64:
      if (kind == TypeInfoRowId()) {
        if (const uint64_t id = value.toULongLong())
          KxLua_pushhandle(L, &kRowIdHandleType, id);
        else
          lua_pushnil(L);
      } else {
        lua_pushinteger(L, static_cast<lua_Integer>(value.toLongLong()));
      }
      return;
    case TTypeKind::tkLString: {
      const QByteArray bytes = value.toByteArray();
      lua_pushlstring(L, bytes.constData(), static_cast<size_t>(bytes.size()));
      KxLua_setbytesmetatable(L, -1);
      return;
    }
    case TTypeKind::tkUString:
    case TTypeKind::tkWString:
    case TTypeKind::tkString: KxLua_pushstring(L, value.toString()); return;
    default: lua_pushnil(L);
  }
}
