#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Object proxy tables: Lua tables whose fields are the published properties of a program
// object, read through getters made on first use and cached. A table names its object by an id
// of the state's object registry, never by address, so a table kept after its object went reads
// 0, nil or "".

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;
struct TPublishedProperty;
class TPublishedObject;

class TLuaObjectRegistry {
 public:
  // Ids are never given twice.
  uint64_t Add(const TPublishedObject* object);
  void Remove(uint64_t id) {
    if (id < FObjects.size()) FObjects[id] = nullptr;
  }
  const TPublishedObject* Find(uint64_t id) const { return id < FObjects.size() ? FObjects[id] : nullptr; }

 private:
  std::vector<const TPublishedObject*> FObjects{nullptr};  // by id; 0 names nothing
};

struct TDirectFieldOfObject;

// The integer, float, Boolean and byte-string fields read since the last filter was compiled,
// kept as plain values of their tables: a read is then a table lookup without a call, and every
// row sets them anew. Such a value is never nil, so setting it again never adds a key; a byte
// string may allocate.
class TLuaFieldValues {
 public:
  // Inside a call into Lua: the field of the values table at valuesIndex, under the key at
  // keyIndex, of the object table at objectIndex joins, with its present value.
  void Add(lua_State* L, TDirectFieldOfObject& field, int valuesIndex, int keyIndex, int objectIndex);
  // Sets every value from the objects' present elements; 0 for an object that went. Outside a
  // call into Lua too: a string that does not fit under the memory ceiling clears the fields.
  void Refresh(lua_State* L);
  // Reads go through the getters again until they join anew.
  void Clear(lua_State* L);

  // For a C function that refreshes the values many times: the tables and key of every field
  // wait on its stack, so that RefreshInPass, called in the same function, reads no registry
  // (fields that join meanwhile go on the stack at the next refresh, when nothing lies above the
  // fields' tables; else they take the registry's way). direct: for a filter that can see no
  // table's layout (IsCallFreeLuaExpression), each value sits in its object table itself for the
  // pass, so that a read takes no step through a metatable. EndPass once the function returned,
  // whatever ended it.
  void BeginPass(lua_State* L, bool direct);
  void RefreshInPass(lua_State* L);
  void EndPass(lua_State* L);
  // For rows that a loop in Lua meets (TLuaFilterState's batches): the fields of the pass, when
  // all that joined wait on the stack, else kFieldsElsewhere; the table that holds a field's
  // value for reads in the pass with its key; the record the field reads now (none: null); and
  // the field's values for records, from 1 on in the table at arrayIndex, leaving the strings'
  // metatable as it is (TLuaDirectGetter::PushOf).
  static constexpr size_t kFieldsElsewhere = size_t(-1);
  size_t PassFields() const { return FPassFields == FFields.size() ? FPassFields : kFieldsElsewhere; }
  void PushPassSlot(lua_State* L, size_t field) const;
  // Whether the field is of the object table at tableIndex, and of the key at keyIndex (0: any).
  bool PassFieldReads(lua_State* L, size_t field, int tableIndex, int keyIndex) const;
  const void* PassRecord(size_t field) const;
  void FillPassArray(lua_State* L, size_t field, const void* const* records, int count, int arrayIndex) const;
  bool PassFieldMakesStrings(size_t field) const;
  bool PassMakesStrings() const;

 private:
  void JoinPass(lua_State* L);
  void RefreshFrom(lua_State* L, size_t first) const;
  static int RefreshProtected(lua_State* L);
  // Pushes the registry's list of the fields' tables and keys.
  void PushTables(lua_State* L) const;

  std::vector<TDirectFieldOfObject*> FFields;
  // The values table, the key and the object table of each field, in turn; kept, so that clearing
  // frees nothing.
  int FTablesRef = 0;
  int FPassBase = 0;  // the stack index of the first field's values table in the pass
  size_t FPassFields = 0;
  const TLuaObjectRegistry* FPassObjects = nullptr;
  size_t FDirectFields = 0;  // the first of them, whose values sit in their object tables
  bool FPassDirect = false;  // the pass's fields may sit in their object tables
};

// Pushes a new table for the registered object, or for its sub-object read through subObject.
void KxLua_pushobject(lua_State* L, uint64_t objectId, const TPublishedProperty* subObject = nullptr);
// The Getters cache of a table made by KxLua_pushobject, on top of the stack.
void KxLua_pushgetters(lua_State* L, int tableIndex);
// Byte strings answer the module's methods: the strings, of which the one at index is one, get
// the module's data_metatable when it has one (in Lua one metatable serves all strings).
void KxLua_setbytesmetatable(lua_State* L, int index);
// Pushes the property's present value of the object as Lua reads it; none gives the property's
// empty value.
void KxLua_pushproperty(lua_State* L, const TPublishedProperty& property, const TPublishedObject* object);
