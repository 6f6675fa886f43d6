#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a filter's expression can run no Lua code but its own: it calls no function (neither
// f(x), f{...}, f"x" nor a method) and defines none. Evaluating such an expression assigns
// nothing and cannot see how the tables it reads are made, so a pass may lay their values out
// for it.

#include <cstddef>
#include <vector>

// Where a name lies in a text, and the name of the field read right after it (G.F, no space
// between): 0 when none is.
struct TLuaNameSpan {
  std::size_t At = 0;
  std::size_t Size = 0;
  std::size_t FieldSize = 0;
};

// text must be an expression Lua compiles (after "return "); anything the scan does not know
// answers false. globals, when given, gets every name not read as a field after ".": the
// globals the expression reads, and the keys of its table constructors. methods, when given,
// lets method calls of the names of the string library's pure functions through (s:byte(1),
// s:sub(2), s:len(), s:find(p), s:format(x), whatever s is: what they call is known only when
// they run) and tells whether the text makes one. indexes, when given, tells whether the text
// reads a field or an index of any value but a global's field right after it (G.F): only such
// a read can reach a function value (s.rep, t[k]).
bool IsCallFreeLuaExpression(const char* text, std::size_t size, std::vector<TLuaNameSpan>* globals = nullptr,
                             bool* methods = nullptr, bool* indexes = nullptr);
// The same for a block Lua compiles that is one return statement: "return" and such an
// expression. returnAt, when given, gets the offset of the word "return".
bool IsCallFreeLuaReturn(const char* text, std::size_t size, std::size_t* returnAt = nullptr,
                         std::vector<TLuaNameSpan>* globals = nullptr, bool* methods = nullptr,
                         bool* indexes = nullptr);
