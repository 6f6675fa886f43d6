#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tables and functions every grid state offers besides the frame's: KXStr, HelpIDs,
// bin32_to_number, bin64_to_number and bytes_to_utf8.

struct lua_State;

void OpenKxLuaGlobals(lua_State* L);
