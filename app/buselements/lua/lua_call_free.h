#pragma once
// Whether a filter's expression can run no Lua code but its own: it calls no function (neither
// f(x), f{...}, f"x" nor a method) and defines none. Evaluating such an expression assigns
// nothing and cannot see how the tables it reads are made, so a pass may lay their values out
// for it.

#include <cstddef>
#include <vector>

// Where a name lies in a text.
struct TLuaNameSpan {
  std::size_t At = 0;
  std::size_t Size = 0;
};

// text must be an expression Lua compiles (after "return "); anything the scan does not know
// answers false. globals, when given, gets every name not read as a field after ".": the
// globals the expression reads, and the keys of its table constructors.
bool IsCallFreeLuaExpression(const char* text, std::size_t size, std::vector<TLuaNameSpan>* globals = nullptr);
// The same for a block Lua compiles that is one return statement: "return" and such an
// expression. returnAt, when given, gets the offset of the word "return".
bool IsCallFreeLuaReturn(const char* text, std::size_t size, std::size_t* returnAt = nullptr,
                         std::vector<TLuaNameSpan>* globals = nullptr);
