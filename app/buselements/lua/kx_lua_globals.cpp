/*
 * Installs the extra globals of a grid's Lua state: two read-only lookup tables answered by C
 * functions, two functions that reinterpret integer bits as floating point, and a code page
 * decoder. The decoder works in chunks, charging the bytes it consumes and growing its result in a
 * Lua buffer. Because a charge or an allocation can raise an error halfway, the converter sits in
 * a userdata whose finalizer closes it. The metatable with that finalizer is made first, before
 * the function that needs it is registered.
 */
#include "buselements/lua/kx_lua_globals.h"

#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_text_conversion.h"
#include "buselements/lua/lua_work_budget.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <lua.hpp>

#include <cerrno>
#include <cstring>

namespace {

struct TKxStrKey {
  const char* Key;
  uint32_t TextID;
};

// Keys are compared byte for byte, so scripts must spell them just as they stand here,
// KXID_VARIABELS included.
constexpr TKxStrKey kKxStrKeys[] = {
    {"KXID_VARIABELS", KXID_LUA_VARIABLES},
    {"KXID_EXPRESSIONS", KXID_LUA_EXPRESSIONS},
    {"KXID_RELATIONALOPERATORS", KXID_LUA_RELATIONAL_OPERATORS},
    {"KXID_LOGICALOPERATORS", KXID_LUA_LOGICAL_OPERATORS},
    {"KXID_ARITHMETICOPERATORS", KXID_LUA_ARITHMETIC_OPERATORS},
    {"KXID_BITWISEOPERATORS", KXID_LUA_BITWISE_OPERATORS},
    {"KXID_CONCATENATION", KXID_LUA_CONCATENATION},
    {"KXID_STATEMENTS", KXID_LUA_STATEMENTS},
    {"KXID_LIBRARIES", KXID_LUA_LIBRARIES},
};

int KxStrIndex(lua_State* L) {
  if (const char* key = lua_tostring(L, 2)) {
    for (const TKxStrKey& entry : kKxStrKeys)
      if (std::strcmp(entry.Key, key) == 0) {
        KxLua_pushstring(L, UIString(entry.TextID));
        return 1;
      }
  }
  // A key without an entry gives itself back as text: KXStr.Foo reads as "Foo".
  lua_pushvalue(L, 2);
  lua_tostring(L, -1);
  return 1;
}

int HelpIDsIndex(lua_State* L) {
  const char* key = lua_tostring(L, 2);
  // Any other name reads as 0 rather than nil.
  lua_pushinteger(L, key != nullptr && std::strcmp(key, "IDH_SINKDATAGRID") == 0 ? 653 : 0);
  return 1;
}

// The table itself stays empty, so ordinary reads miss and reach index, and ordinary assignments
// reach the read-only error. An entry stored in the table would escape both.
void SetReadOnlyLookupTable(lua_State* L, const char* name, lua_CFunction index) {
  lua_newtable(L);
  lua_createtable(L, 0, 3);
  lua_pushcfunction(L, index);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, KxLua_readonlynewindex);
  lua_setfield(L, -2, "__newindex");
  // With __metatable false, getmetatable shows only false and setmetatable refuses to replace it.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  lua_setglobal(L, name);
}

// Reads the low 32 bits of the integer as an IEEE single: 1065353216 (0x3F800000) gives 1.0, and
// -1082130432, whose low bits are 0xBF800000, gives -1.0. An argument that converts to no integer
// counts as 0, and any count of arguments but one gives nil.
int Bin32ToNumber(lua_State* L) {
  if (lua_gettop(L) != 1) return lua_pushnil(L), 1;
  const auto bits = static_cast<uint32_t>(lua_tointegerx(L, 1, nullptr));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  lua_pushnumber(L, value);
  return 1;
}

// The same for all 64 bits and a double: 0x3FF0000000000000 gives 1.0.
int Bin64ToNumber(lua_State* L) {
  if (lua_gettop(L) != 1) return lua_pushnil(L), 1;
  const auto bits = static_cast<uint64_t>(lua_tointegerx(L, 1, nullptr));
  double value;
  std::memcpy(&value, &bits, sizeof value);
  lua_pushnumber(L, value);
  return 1;
}

constexpr const char* kDecoderMetatable = "KxLua.CodePageDecoder";

// The converter of a running bytes_to_utf8, owned by Lua, so that an error raised by the
// ceilings in the middle of the work closes it too.
struct TCodePageDecoder {
  iconv_t Converter;
};

int CloseCodePageDecoder(lua_State* L) {
  auto* decoder = static_cast<TCodePageDecoder*>(luaL_checkudata(L, 1, kDecoderMetatable));
  // The value -1 marks that nothing is open. It keeps the collector from closing a converter that
  // the call has already closed itself.
  if (decoder->Converter != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder->Converter);
  decoder->Converter = reinterpret_cast<iconv_t>(-1);
  return 0;
}

// Appends decoded UTF-8, whole characters only, as the flags treat its control characters.
void AddTreated(luaL_Buffer* b, const char* utf8, size_t length, lua_Integer flags) {
  if (flags == 0) {
    luaL_addlstring(b, utf8, length);
    return;
  }
  char treated[kMaxTreatedCharacterBytes];
  for (size_t i = 0; i < length;) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte gives its low bits and each further byte six more: C3 A9 gives 3, then 3 * 64
    // + 41 = 233, the code of é.
    char32_t code = size == 1 ? lead : size == 2 ? lead & 0x1F : size == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < size && i + k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size;
    luaL_addlstring(b, treated, TreatCharacter(code, flags, treated));
  }
}

// The result grows inside the state, so its memory ceiling holds, and every byte read is work
// charged to the call's instruction ceiling.
int LuaBytesToUtf8(lua_State* L) {
  if (lua_gettop(L) == 0 || lua_type(L, 1) != LUA_TSTRING) return lua_pushliteral(L, ""), 1;
  size_t length = 0;
  const char* bytes = lua_tolstring(L, 1, &length);
  const lua_Integer flags = lua_type(L, 2) == LUA_TNUMBER ? lua_tointegerx(L, 2, nullptr) : 0;
  // Only an absent argument means 1252; an explicit nil or another value that is no number gives
  // 0.
  const lua_Integer codePage = lua_isnone(L, 3)                ? 1252
                               : lua_type(L, 3) == LUA_TNUMBER ? lua_tointegerx(L, 3, nullptr)
                                                               : 0;
  if (length == 0) return lua_pushliteral(L, ""), 1;
  auto* decoder = static_cast<TCodePageDecoder*>(lua_newuserdata(L, sizeof(TCodePageDecoder)));
  // Marked as closed and given its metatable before anything is opened, so the finalizer may run
  // at any moment from here on.
  decoder->Converter = reinterpret_cast<iconv_t>(-1);
  luaL_setmetatable(L, kDecoderMetatable);
  decoder->Converter = OpenCodePageToUtf8(codePage);
  if (decoder->Converter == reinterpret_cast<iconv_t>(-1)) return lua_pushliteral(L, ""), 1;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  char* in = const_cast<char*>(bytes);
  size_t inLeft = length;
  // A multi-byte character cut off at the end of the input counts as a failure too.
  bool failed = false;
  while (inLeft > 0 && !failed) {
    char chunk[4096];
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    const size_t before = inLeft;
    // A full chunk stops the conversion after a whole character; the rest comes next round.
    failed = iconv(decoder->Converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG;
    ChargeLuaWork(L, static_cast<int64_t>(before - inLeft));
    if (!failed) AddTreated(&b, chunk, static_cast<size_t>(out - chunk), flags);
  }
  luaL_pushresult(&b);
  // Closed at once instead of waiting for a collection, and marked so that the finalizer leaves it
  // alone.
  iconv_close(decoder->Converter);
  decoder->Converter = reinterpret_cast<iconv_t>(-1);
  // A conversion that fails anywhere gives the empty text.
  if (failed) {
    lua_pop(L, 1);
    lua_pushliteral(L, "");
  }
  return 1;
}

}  // namespace

void OpenKxLuaGlobals(lua_State* L) {
  // Must exist before bytes_to_utf8 first runs, or its userdata would get no finalizer.
  luaL_newmetatable(L, kDecoderMetatable);
  lua_pushcfunction(L, CloseCodePageDecoder);
  lua_setfield(L, -2, "__gc");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
  SetReadOnlyLookupTable(L, "KXStr", KxStrIndex);
  SetReadOnlyLookupTable(L, "HelpIDs", HelpIDsIndex);
  lua_register(L, "bin32_to_number", Bin32ToNumber);
  lua_register(L, "bin64_to_number", Bin64ToNumber);
  lua_register(L, "bytes_to_utf8", LuaBytesToUtf8);
}
