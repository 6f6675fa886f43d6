/*
 * Gives Lua filters the current grid row as a Row table and resolves the bare names they use. The
 * Lua callbacks hold a pointer to the row object as an upvalue, so tables are built once and read
 * whatever row is current. SwapRow or ElementsWritten sets that row and hands its elements to each
 * source's proxies. While source ids and element types stay the same, the recorded bindings are
 * reused; otherwise Rebind makes them anew. A source must be added before its elements can bind,
 * and adding or removing a source, or appending a proxy, drops the bindings and the cached bare
 * names.
 */
#include "buselements/lua/data_grid_lua_row.h"

#include "buselements/element_classes.h"
#include "buselements/lua/element_proxy.h"
#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_filter_state.h"
#include "buselements/lua/lua_grid_host.h"
#include "buselements/lua/lua_object_tables.h"

#include <lua.hpp>

#include <cstring>

// The row's own data as published properties.
class TGridRowDataProxy final : public TPublishedObject {
 public:
  // Holds the row by reference, so a property read gives the row current at that moment. The row
  // owns this proxy through FDataProxy, which keeps the reference valid for the proxy's life.
  explicit TGridRowDataProxy(const TDataGridLuaGridRow& row, std::function<QString(uint64_t)> sourceName)
      : FRow(row), FSourceName(std::move(sourceName)) {}
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and shared by all instances, so the getters take the proxy as a
    // parameter and must not capture one.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TGridRowDataProxy"));
      c.Publish<TGridRowDataProxy>()
          .Property(QStringLiteral("RowId"), TypeInfoRowId(),
                    [](const TGridRowDataProxy& p) { return int64_t(p.FRow.RowId()); })
          .Property(QStringLiteral("SourceName"),
                    [](const TGridRowDataProxy& p) {
                      // Between rows GridRowData() is null; the properties then read as an empty
                      // string, 0 or 0.0 instead of following the pointer.
                      return p.FRow.GridRowData() ? p.FSourceName(p.FRow.GridRowData()->uSourceId) : QString();
                    })
          .Property(QStringLiteral("TimeStamp"),
                    [](const TGridRowDataProxy& p) {
                      return p.FRow.GridRowData() ? p.FRow.GridRowData()->nTimeStamp : int64_t(0);
                    })
          .Property(
              QStringLiteral("Begin_"),
              [](const TGridRowDataProxy& p) { return p.FRow.GridRowData() ? p.FRow.GridRowData()->rBegin : 0.0; })
          .Property(QStringLiteral("End_"),
                    [](const TGridRowDataProxy& p) { return p.FRow.GridRowData() ? p.FRow.GridRowData()->rEnd : 0.0; });
      return c;
    }();
    return &cls;
  }

 private:
  const TDataGridLuaGridRow& FRow;
  std::function<QString(uint64_t)> FSourceName;
};

namespace {

// The values index kFields in SourceIndex, so both must keep the same order: sfColor is 2 and
// kFields[2] is "Color".
enum TSourceField : int { sfValue, sfValueAsString, sfColor, sfValid };

// Callbacks that use this must have the row as light userdata in upvalue 1. Lua does not own that
// pointer, so the row has to be alive whenever such a callback runs.
TDataGridLuaGridRow& LuaGridRowOf(lua_State* L) {
  return *static_cast<TDataGridLuaGridRow*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Expects the table on the stack with the upvalues above it. lua_pushcclosure pops the upvalues,
// which leaves the table at -2 for the store.
void SetRowTableField(lua_State* L, const char* name, lua_CFunction function, int upvalues) {
  lua_pushcclosure(L, function, upvalues);
  lua_setfield(L, -2, name);
}

// A listing over a fixed sequence of names: upvalues names, position.
int RowListingNext(lua_State* L) {
  // The position lives in the closure, not in the loop's control value. It starts at 0, so the
  // first call reads name 1 and stores 1 for the next call.
  const lua_Integer position = lua_tointeger(L, lua_upvalueindex(2)) + 1;
  lua_pushinteger(L, position);
  lua_replace(L, lua_upvalueindex(2));
  // Past the last name lua_rawgeti pushes nil, and returning that nil alone ends the loop.
  if (lua_rawgeti(L, lua_upvalueindex(1), position) != LUA_TSTRING) return 1;
  lua_pushvalue(L, -1);
  // Index 1 is the table being walked. The lookup is not raw, so values come through its __index,
  // and a nil value does not stop the loop because the name is what controls it.
  lua_gettable(L, 1);
  return 2;
}

// Pops a sequence of names and returns what pairs needs for the table at index 1.
int ReturnNameListing(lua_State* L) {
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &RowListingNext, 2);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

// Leaves the new sequence on the stack, numbered from 1, as ReturnNameListing expects it.
void PushListingNames(lua_State* L, std::initializer_list<const char*> names) {
  lua_createtable(L, int(names.size()), 0);
  lua_Integer i = 0;
  for (const char* name : names) {
    lua_pushstring(L, name);
    lua_rawseti(L, -2, ++i);
  }
}

int RowTablePairs(lua_State* L) {
  PushListingNames(L, {"IsFirst", "IsLast", "RowId", "SourceName", "TimeStamp", "Begin", "End", "Sources", "Columns"});
  return ReturnNameListing(L);
}

// IsFirst and IsLast: upvalues the row and the global's name.
int RowPlaceGetter(lua_State* L) {
  // Id 0 means no row is set; the answer is then false without calling the global.
  const TRowId id = LuaGridRowOf(L).RowId();
  if (id == 0) {
    lua_pushboolean(L, 0);
    return 1;
  }
  // The global is looked up by name on each read, and its single result is returned as it is. An
  // error it raises passes through lua_call to the script.
  lua_getglobal(L, lua_tostring(L, lua_upvalueindex(2)));
  KxLua_pushhandle(L, &kRowIdHandleType, id);
  lua_call(L, 1, 1);
  return 1;
}

// Row.Sources: reads the names of ReadOnly (upvalue 1); new keys are stored raw.
int RowSourcesIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

// Lua calls __newindex only for keys missing from the table itself. Source names are kept in
// ReadOnly and not in Row.Sources, so assigning to one arrives here and is refused, while another
// key is stored raw and later read without __index.
int RowSourcesNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) KxLua_readonlyerror(L, 2);
  lua_pop(L, 1);
  lua_rawset(L, 1);
  return 0;
}

// Column tables: upvalues row, column index, generation.
int ColumnTableIndex(lua_State* L);
int ColumnTablePairs(lua_State* L) {
  PushListingNames(L, {"Text"});
  return ReturnNameListing(L);
}

}  // namespace

// The row befriends this struct, which lets the Lua callbacks in it reach TSource, the proxies and
// the column generation.
struct TDataGridLuaGridRowAccess {
  static int SourceFieldGetter(lua_State* L);
  static int SourceIndex(lua_State* L);
  static int SourcePairs(lua_State* L);
  static int SourcesPairs(lua_State* L);
  static int ColumnText(lua_State* L);
  static void PushValue(lua_State* L, const TDataGridLuaGridRow::TSource* source, int field, TDataGridLuaGridRow& row);
};

namespace {
int ColumnTableIndex(lua_State* L) {
  // The type is tested first because lua_tostring would turn a number key into a string in place.
  // Keys other than "Text" read nil.
  if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "Text") == 0)
    return TDataGridLuaGridRowAccess::ColumnText(L);
  lua_pushnil(L);
  return 1;
}
}  // namespace

int TDataGridLuaGridRowAccess::ColumnText(lua_State* L) {
  TDataGridLuaGridRow& row = LuaGridRowOf(L);
  // The generation was fixed when the column table was made. A table made at generation 1 reads
  // nil once Reset has raised the counter to 2, so its old column index is not passed to
  // OnColumnText.
  if (!row.OnColumnText || uint32_t(lua_tointeger(L, lua_upvalueindex(3))) != row.FColumnGeneration) {
    lua_pushnil(L);
    return 1;
  }
  KxLua_pushstring(L, row.OnColumnText(row.FRowId, int32_t(lua_tointeger(L, lua_upvalueindex(2)))));
  return 1;
}

// Pushes exactly one value for a field. The value is taken from the first valid value proxy, while
// _Valid is true if any proxy of the source is valid. A null source gives nil, an empty string, 0
// or false.
void TDataGridLuaGridRowAccess::PushValue(lua_State* L, const TDataGridLuaGridRow::TSource* source, int field,
                                          TDataGridLuaGridRow& row) {
  const TCustomElementProxyValue* value = nullptr;
  bool anyValid = false;
  if (source != nullptr)
    for (const auto& entry : source->Proxies) {
      anyValid = anyValid || entry.Proxy->Valid();
      // IsValue was set by a dynamic_cast in AppendProxy, which is what makes the static_cast
      // below correct.
      if (value == nullptr && entry.IsValue && entry.Proxy->Valid())
        value = static_cast<const TCustomElementProxyValue*>(entry.Proxy.get());
    }
  switch (field) {
    case sfValue: {
      const QVariant v = value ? value->GetValue() : QVariant();
      // Only these types have a Lua form here; an empty variant, or one of another type, becomes
      // nil.
      switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: lua_pushinteger(L, v.toLongLong()); break;
        case QMetaType::Double: lua_pushnumber(L, v.toDouble()); break;
        case QMetaType::Bool: lua_pushboolean(L, v.toBool()); break;
        default: lua_pushnil(L);
      }
      return;
    }
    case sfValueAsString: KxLua_pushstring(L, value ? value->GetValueAsString() : QString()); return;
    case sfColor:
      lua_pushinteger(L, source && row.OnSourceColor ? lua_Integer(row.OnSourceColor(source->Id)) : 0);
      return;
    default: lua_pushboolean(L, anyValid);
  }
}

// Upvalues row, source id, field.
int TDataGridLuaGridRowAccess::SourceFieldGetter(lua_State* L) {
  TDataGridLuaGridRow& row = LuaGridRowOf(L);
  // The source is looked up by id on each call, since pointers into FSources change when sources
  // are added or removed.
  PushValue(L, row.FindSource(uint64_t(lua_tointeger(L, lua_upvalueindex(2)))),
            int(lua_tointeger(L, lua_upvalueindex(3))), row);
  return 1;
}

// Upvalues row, source id, Getters.
int TDataGridLuaGridRowAccess::SourceIndex(lua_State* L) {
  // Getters caches two kinds of entry: a function for a field, which is called on each read so
  // that the value follows the row, and an object table for a proxy, which is returned as it is.
  lua_pushvalue(L, 2);
  const int cached = lua_rawget(L, lua_upvalueindex(3));
  if (cached == LUA_TFUNCTION) {
    lua_call(L, 0, 1);
    return 1;
  }
  if (cached == LUA_TTABLE) return 1;
  // This nil is the answer for a non-string key, and also when no proxy class has the name, as the
  // later return of one value takes it from the top.
  lua_pushnil(L);
  if (lua_type(L, 2) != LUA_TSTRING) return 1;
  const char* key = lua_tostring(L, 2);
  static constexpr const char* kFields[] = {"Value", "ValueAsString", "Color", "_Valid"};
  for (int field = sfValue; field <= sfValid; ++field)
    if (std::strcmp(key, kFields[field]) == 0) {
      // The getter is stored under the key before it is called: the two copies go into Getters and
      // the original closure stays on top for lua_call. The next read of the key takes the cached
      // branch.
      lua_pushvalue(L, lua_upvalueindex(1));
      lua_pushvalue(L, lua_upvalueindex(2));
      lua_pushinteger(L, field);
      lua_pushcclosure(L, &SourceFieldGetter, 3);
      lua_pushvalue(L, 2);
      lua_pushvalue(L, -2);
      lua_rawset(L, lua_upvalueindex(3));
      lua_call(L, 0, 1);
      return 1;
    }
  TDataGridLuaGridRow& row = LuaGridRowOf(L);
  // An unknown name may create a proxy here, so merely reading a key can extend the source's proxy
  // list.
  TDataGridLuaGridRow::TSource* source = row.FindSource(uint64_t(lua_tointeger(L, lua_upvalueindex(2))));
  TDataGridLuaGridRow::TProxyEntry* entry = source ? row.FindOrCreateProxy(*source, key) : nullptr;
  if (entry == nullptr) return 1;
  KxLua_pushobject(L, entry->ObjectId);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, lua_upvalueindex(3));
  return 1;
}

// Upvalues row, source id.
int TDataGridLuaGridRowAccess::SourcePairs(lua_State* L) {
  // The names are collected when pairs starts, from proxies valid for the present row; the values
  // are read later, one by one. Color and _Valid are listed even for a source without valid data.
  TDataGridLuaGridRow& row = LuaGridRowOf(L);
  const TDataGridLuaGridRow::TSource* source = row.FindSource(uint64_t(lua_tointeger(L, lua_upvalueindex(2))));
  lua_newtable(L);
  lua_Integer index = 0;
  auto add = [&](const char* name) {
    lua_pushstring(L, name);
    lua_rawseti(L, -2, ++index);
  };
  if (source != nullptr) {
    bool hasValue = false;
    for (const auto& entry : source->Proxies) hasValue = hasValue || (entry.IsValue && entry.Proxy->Valid());
    if (hasValue) {
      add("Value");
      add("ValueAsString");
    }
  }
  add("Color");
  add("_Valid");
  if (source != nullptr)
    for (const auto& entry : source->Proxies)
      if (!entry.IsValue && entry.Proxy->Valid()) add(entry.Name.constData());
  return ReturnNameListing(L);
}

// Upvalue row.
int TDataGridLuaGridRowAccess::SourcesPairs(lua_State* L) {
  // Lists only sources with at least one valid proxy in the present row. Row.Sources can still be
  // indexed by the names of the others.
  TDataGridLuaGridRow& row = LuaGridRowOf(L);
  lua_newtable(L);
  lua_Integer index = 0;
  for (const auto& source : row.FSources) {
    bool valid = false;
    for (const auto& entry : source.Proxies) valid = valid || entry.Proxy->Valid();
    if (!valid) continue;
    KxLua_pushstring(L, source.Name);
    lua_rawseti(L, -2, ++index);
  }
  return ReturnNameListing(L);
}

// The data proxy must have its object id before MakeRowTable, which fetches the proxy's table by
// that id. The lambda finds the source name at each read, so a rename shows at once.
TDataGridLuaGridRow::TDataGridLuaGridRow(TLuaFilterState& state) : FState(state), FL(state.L()) {
  FDataProxy = std::make_unique<TGridRowDataProxy>(*this, [this](uint64_t id) {
    const TSource* source = FindSource(id);
    return source ? source->Name : QString();
  });
  FDataProxyId = FState.Objects().Add(FDataProxy.get());
  MakeRowTable();
}

// The proxies leave the object registry before they are destroyed, and the references are released
// through FL, so the state has to outlive the row.
TDataGridLuaGridRow::~TDataGridLuaGridRow() {
  for (TSource& source : FSources) DropProxies(source);
  FState.Objects().Remove(FDataProxyId);
  for (int ref : {FRowRef, FSourcesRef, FSourcesReadOnlyRef}) luaL_unref(FL, LUA_REGISTRYINDEX, ref);
  for (const TSource& source : FSources) luaL_unref(FL, LUA_REGISTRYINDEX, source.TableRef);
}

// Builds Row.Sources first, because the row table stores it among its getters. Source tables go
// into the separate ReadOnly table, which both metamethods share as their upvalue.
void TDataGridLuaGridRow::MakeRowTable() {
  // Row.Sources and what it lists.
  lua_newtable(FL);
  FSourcesReadOnlyRef = luaL_ref(FL, LUA_REGISTRYINDEX);
  lua_newtable(FL);
  lua_createtable(FL, 0, 5);
  PushSourcesReadOnly();
  SetRowTableField(FL, "__index", &RowSourcesIndex, 1);
  PushSourcesReadOnly();
  SetRowTableField(FL, "__newindex", &RowSourcesNewIndex, 1);
  lua_pushlightuserdata(FL, this);
  SetRowTableField(FL, "__pairs", &TDataGridLuaGridRowAccess::SourcesPairs, 1);
  PushSourcesReadOnly();
  lua_setfield(FL, -2, "ReadOnly");
  // With __metatable set to false, a script's getmetatable returns false and its setmetatable
  // raises an error.
  lua_pushboolean(FL, 0);
  lua_setfield(FL, -2, "__metatable");
  lua_setmetatable(FL, -2);
  FSourcesRef = luaL_ref(FL, LUA_REGISTRYINDEX);

  // The row table: the row data proxy's table with the row's own names in its cache.
  KxLua_pushobject(FL, FDataProxyId);
  KxLua_pushgetters(FL, -1);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FSourcesRef);
  lua_setfield(FL, -2, "Sources");
  for (const char* name : {"IsFirst", "IsLast"}) {
    lua_pushlightuserdata(FL, this);
    lua_pushstring(FL, std::strcmp(name, "IsFirst") == 0 ? "row_is_first" : "row_is_last");
    lua_pushcclosure(FL, &RowPlaceGetter, 2);
    lua_setfield(FL, -2, name);
  }
  lua_pop(FL, 1);
  lua_getmetatable(FL, -1);
  lua_pushcfunction(FL, &RowTablePairs);
  lua_setfield(FL, -2, "__pairs");
  lua_pop(FL, 1);
  // Columns is stored raw in the row table, past any metamethods, so AddColumn and Reset must also
  // reach it with raw access.
  lua_pushliteral(FL, "Columns");
  lua_newtable(FL);
  lua_rawset(FL, -3);
  // luaL_ref pops the copy, so the row table itself is still on the stack for SetReadOnly.
  lua_pushvalue(FL, -1);
  FRowRef = luaL_ref(FL, LUA_REGISTRYINDEX);
  FState.SetReadOnly("Row");
}

void TDataGridLuaGridRow::PushSourcesReadOnly() { lua_rawgeti(FL, LUA_REGISTRYINDEX, FSourcesReadOnlyRef); }

TDataGridLuaGridRow::TSource* TDataGridLuaGridRow::FindSource(uint64_t sourceId) {
  for (TSource& source : FSources)
    if (source.Id == sourceId) return &source;
  return nullptr;
}

// Makes the source's Lua table, whose metatable holds the id and the Getters cache, then lists it
// by name in ReadOnly. The table carries the id, not a TSource pointer.
void TDataGridLuaGridRow::AddSource(uint64_t sourceId, const QString& name) {
  if (FindSource(sourceId) != nullptr) return;
  TSource source;
  source.Id = sourceId;
  source.Name = name;
  lua_newtable(FL);
  lua_createtable(FL, 0, 6);
  lua_newtable(FL);  // Getters
  lua_pushlightuserdata(FL, this);
  lua_pushinteger(FL, lua_Integer(sourceId));
  lua_pushvalue(FL, -3);
  lua_pushcclosure(FL, &TDataGridLuaGridRowAccess::SourceIndex, 3);
  lua_setfield(FL, -3, "__index");
  lua_setfield(FL, -2, "Getters");
  lua_pushcfunction(FL, &KxLua_readonlynewindex);
  lua_setfield(FL, -2, "__newindex");
  lua_pushlightuserdata(FL, this);
  lua_pushinteger(FL, lua_Integer(sourceId));
  SetRowTableField(FL, "__pairs", &TDataGridLuaGridRowAccess::SourcePairs, 2);
  lua_pushinteger(FL, lua_Integer(sourceId));
  lua_setfield(FL, -2, "SourceId");
  lua_pushboolean(FL, 0);
  lua_setfield(FL, -2, "__metatable");
  lua_setmetatable(FL, -2);
  source.TableRef = luaL_ref(FL, LUA_REGISTRYINDEX);
  // May move every TSource, so pointers from FindSource do not survive this call. FBindings points
  // at the proxies themselves, which stay where they are on the heap.
  FSources.push_back(std::move(source));
  // The present row may hold elements of this source that were skipped while it was unknown; the
  // next row then rebinds even if its layout is the same.
  FBindingsValid = false;
  ClearEnvironmentCache();
  PushSourcesReadOnly();
  KxLua_pushstring(FL, name);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FSources.back().TableRef);
  lua_rawset(FL, -3);
  lua_pop(FL, 1);
}

// Only the key in ReadOnly and the stored name change. The table and proxies stay, so a table a
// script kept goes on working, and the bindings remain valid because they do not depend on names.
void TDataGridLuaGridRow::RenameSource(uint64_t sourceId, const QString& name) {
  TSource* source = FindSource(sourceId);
  if (source == nullptr || source->Name == name) return;
  PushSourcesReadOnly();
  KxLua_pushstring(FL, source->Name);
  lua_pushnil(FL);
  lua_rawset(FL, -3);
  KxLua_pushstring(FL, name);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, source->TableRef);
  lua_rawset(FL, -3);
  lua_pop(FL, 1);
  source->Name = name;
  ClearEnvironmentCache();
}

void TDataGridLuaGridRow::RemoveSource(uint64_t sourceId) {
  TSource* source = FindSource(sourceId);
  if (source == nullptr) return;
  PushSourcesReadOnly();
  KxLua_pushstring(FL, source->Name);
  lua_pushnil(FL);
  lua_rawset(FL, -3);
  lua_pop(FL, 1);
  DropProxies(*source);
  FState.FieldValues().Refresh(FL);
  // FBindings still points at the destroyed proxies; the cleared flag makes ElementsWritten go to
  // Rebind, which empties the list before using it.
  FBindingsValid = false;
  ClearEnvironmentCache();
  luaL_unref(FL, LUA_REGISTRYINDEX, source->TableRef);
  // The pointer is turned into an index for erase. Later sources move down, so source must not be
  // used after this.
  FSources.erase(FSources.begin() + (source - FSources.data()));
}

void TDataGridLuaGridRow::DropProxies(TSource& source) {
  // Each proxy is taken out of the registry by id before clear destroys it.
  for (const TProxyEntry& entry : source.Proxies) FState.Objects().Remove(entry.ObjectId);
  source.Proxies.clear();
}

void TDataGridLuaGridRow::AddColumn(int32_t column, const QString& name) {
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FRowRef);
  lua_pushliteral(FL, "Columns");
  lua_rawget(FL, -2);
  KxLua_pushstring(FL, name);
  lua_newtable(FL);
  lua_createtable(FL, 0, 4);
  lua_pushlightuserdata(FL, this);
  lua_pushinteger(FL, column);
  // Stamps the table with the present generation, which ColumnText compares on each read.
  lua_pushinteger(FL, FColumnGeneration);
  SetRowTableField(FL, "__index", &ColumnTableIndex, 3);
  lua_pushcfunction(FL, &KxLua_readonlynewindex);
  lua_setfield(FL, -2, "__newindex");
  lua_pushcfunction(FL, &ColumnTablePairs);
  lua_setfield(FL, -2, "__pairs");
  lua_pushinteger(FL, column);
  lua_setfield(FL, -2, "ColumnIndex");
  lua_pushboolean(FL, 0);
  lua_setfield(FL, -2, "__metatable");
  lua_setmetatable(FL, -2);
  lua_rawset(FL, -3);
  lua_pop(FL, 2);
}

// Replaces the Columns table and makes earlier column tables stale. Sources, proxies and the
// current row are untouched.
void TDataGridLuaGridRow::Reset() {
  ++FColumnGeneration;
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FRowRef);
  lua_pushliteral(FL, "Columns");
  lua_newtable(FL);
  lua_rawset(FL, -3);
  lua_pop(FL, 1);
}

// The reference returned points into source.Proxies and is good only until the next append. The
// new proxy is given no element here; Rebind does that when the row has one of its type.
TDataGridLuaGridRow::TProxyEntry& TDataGridLuaGridRow::AppendProxy(TSource& source, const TElementProxyClass& cls) {
  TProxyEntry entry;
  entry.Proxy = cls.Create();
  entry.ElementType = entry.Proxy->GetElementTypeInfo();
  entry.Name = cls.ProxyName().toUtf8();
  entry.IsValue = dynamic_cast<TCustomElementProxyValue*>(entry.Proxy.get()) != nullptr;
  entry.ObjectId = FState.Objects().Add(entry.Proxy.get());
  source.Proxies.push_back(std::move(entry));
  FBindingsValid = false;
  ClearEnvironmentCache();
  return source.Proxies.back();
}

// Names are compared as UTF-8 bytes, existing proxies first, so a name gets one proxy per source.
// Returns null when no class that can create a proxy has the name.
TDataGridLuaGridRow::TProxyEntry* TDataGridLuaGridRow::FindOrCreateProxy(TSource& source, const char* proxyName) {
  for (TProxyEntry& entry : source.Proxies)
    if (entry.Name == proxyName) return &entry;
  for (const TElementProxyClass* cls : ElementProxyClasses())
    if (cls->Create != nullptr && cls->ProxyName().toUtf8() == proxyName) return &AppendProxy(source, *cls);
  return nullptr;
}

void TDataGridLuaGridRow::SetRow(TRowId id, const TGridRowData* data,
                                 const std::vector<TGridRowSourceElement>& elements) {
  // The copy keeps the caller's list intact when SwapRow exchanges vectors, and assign can reuse
  // the capacity left from earlier rows.
  FSpareElements.assign(elements.begin(), elements.end());
  SwapRow(id, data, FSpareElements);
}

void TDataGridLuaGridRow::SwapRow(TRowId id, const TGridRowData* data, std::vector<TGridRowSourceElement>& elements) {
  const size_t count = elements.size();
  // The layout is the ordered list of source id and element type. Elements (7, A), (7, B) after
  // (7, A), (7, B) only need their pointers replaced, but (7, B), (7, A) counts as a new layout
  // because bindings go by index.
  bool sameLayout = count == FElements.size();
  for (size_t i = 0; sameLayout && i < count; ++i)
    sameLayout =
        elements[i].SourceId == FElements[i].SourceId && elements[i].ElementTypeInfo == FElements[i].ElementTypeInfo;
  // Rows of one layout give the same proxies their elements, which the row copies (a swap reads
  // the list just filled as a whole and waits for it).
  if (sameLayout)
    for (size_t i = 0; i < count; ++i) FElements[i].Element = elements[i].Element;
  else
    FElements.swap(elements);
  ElementsWritten(id, data, !sameLayout);
  // Runs last, when the proxies already hold the new row's elements.
  FState.FieldValues().Refresh(FL);
}

void TDataGridLuaGridRow::ElementsWritten(TRowId id, const TGridRowData* data, bool layoutChanged) {
  FRowId = id;
  // Only the pointer is kept, so the data must stay alive until another row, or null, is set.
  FGridRowData = data;
  if (layoutChanged || !FBindingsValid) return Rebind();
  for (const auto& [proxy, index] : FBindings) proxy->SetElement(FElements[index].Element);
}

// Another layout: the proxies of the previous one keep no element.
void TDataGridLuaGridRow::Rebind() {
  FBindingsValid = false;
  ClearEnvironmentCache();
  FBindings.clear();
  for (TSource& source : FSources)
    for (TProxyEntry& entry : source.Proxies) entry.Proxy->SetElement(nullptr);
  for (size_t index = 0; index < FElements.size(); ++index) {
    const TGridRowSourceElement& element = FElements[index];
    TSource* source = FindSource(element.SourceId);
    if (source == nullptr) continue;
    const size_t before = source->Proxies.size();
    bool matched = false;
    // Proxy classes are instantiated only when the source has no proxy of this element type yet,
    // so proxies accumulate across layouts and are reused.
    for (size_t p = 0; p < before; ++p)
      if (source->Proxies[p].ElementType == element.ElementTypeInfo) matched = true;
    if (!matched)
      for (const TElementProxyClass* cls : ElementProxyClasses())
        if (cls->Create != nullptr && cls->ElementType == element.ElementTypeInfo) AppendProxy(*source, *cls);
    for (TProxyEntry& entry : source->Proxies)
      if (entry.ElementType == element.ElementTypeInfo) {
        entry.Proxy->SetElement(element.Element);
        // One proxy can be bound twice. If elements 0 and 2 share source and type, the later one
        // wins here and also in ElementsWritten, which walks the bindings in the same order.
        FBindings.push_back({entry.Proxy.get(), index});
      }
  }
  // Set at the end because AppendProxy clears the flag during the loop.
  FBindingsValid = true;
}

void TDataGridLuaGridRow::ClearEnvironmentCache() { FState.ClearEnvironmentCache(); }

bool TDataGridLuaGridRow::PushEnvironmentValue(lua_State* L, int keyIndex) {
  // The pushes below would shift a relative index, so it is made absolute first.
  keyIndex = lua_absindex(L, keyIndex);
  PushSourcesReadOnly();
  lua_pushvalue(L, keyIndex);
  // Source names come before proxy names: a source called CAN hides the CAN proxy as a bare name.
  if (lua_rawget(L, -2) != LUA_TNIL) {
    lua_remove(L, -2);
    return true;
  }
  lua_pop(L, 2);
  if (lua_type(L, keyIndex) != LUA_TSTRING || FElements.empty()) return false;
  const char* name = lua_tostring(L, keyIndex);
  const TSource* remembered = nullptr;
  for (const TGridRowSourceElement& element : FElements) {
    const TSource* source = FindSource(element.SourceId);
    if (source == nullptr) continue;
    const TProxyEntry* found = nullptr;
    for (const TProxyEntry& entry : source->Proxies)
      if (entry.Name == name) found = &entry;
    if (found == nullptr) continue;
    // Sources are tried in element order and the first valid proxy ends the search. With sources 3
    // and 5 both having the proxy and only 5's valid, 5 is used; with neither valid, the last one
    // found is kept.
    remembered = source;
    if (found->Proxy->Valid()) break;
  }
  // No source of the row has such a proxy yet, so one is created on the first element's source. A
  // name that no class knows makes the lookup return false.
  if (remembered == nullptr) {
    TSource* first = FindSource(FElements.front().SourceId);
    if (first != nullptr && FindOrCreateProxy(*first, name) != nullptr) remembered = first;
  }
  if (remembered == nullptr) return false;
  PushSourceTable(*remembered);
  lua_pushvalue(L, keyIndex);
  // Reading through the source table reuses SourceIndex and its cache; removing the table then
  // leaves just the value on the stack.
  lua_gettable(L, -2);
  lua_remove(L, -2);
  return true;
}

void TDataGridLuaGridRow::PushSourceTable(const TSource& source) {
  lua_rawgeti(FL, LUA_REGISTRYINDEX, source.TableRef);
}
