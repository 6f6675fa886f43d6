#pragma once
// Whether a filter's expression can run no Lua code but its own: it calls no function (neither
// f(x), f{...}, f"x" nor a method) and defines none. Evaluating such an expression assigns
// nothing and cannot see how the tables it reads are made, so a pass may lay their values out
// for it.

#include <cstddef>

// text must be an expression Lua compiles (after "return "); anything the scan does not know
// answers false.
bool IsCallFreeLuaExpression(const char* text, std::size_t size);
// The same for a block Lua compiles that is one return statement: "return" and such an
// expression. returnAt, when given, gets the offset of the word "return".
bool IsCallFreeLuaReturn(const char* text, std::size_t size, std::size_t* returnAt = nullptr);
