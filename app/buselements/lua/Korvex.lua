-- SPDX-License-Identifier: GPL-3.0-or-later
-- Korvex: what the data grid's filters see, the snippets of its filter editor, and the
-- metatable of byte strings. Loaded once when a grid is made, with the program's own loader;
-- filters then run in SANDBOX only, never in this file's globals.

local next, setmetatable, error, type, pairs = next, setmetatable, error, type, pairs
local string, table, math, utf8 = string, table, math, utf8

-- A view of a library that filters may read and list but not change.
local function readonly(library)
  local view = {}
  return setmetatable(view, {
    __index = library,
    __newindex = function(_, key) error("library entry '" .. tostring(key) .. "' is read-only", 2) end,
    __pairs = function() return function(_, key) return next(library, key) end, view, nil end,
    __metatable = false,
  })
end

SANDBOX = {
  string = readonly(string), math = readonly(math), table = readonly(table), utf8 = readonly(utf8),
  tostring = tostring, tonumber = tonumber, type = type, pairs = pairs, ipairs = ipairs, next = next,
  select = select, error = error, assert = assert, rawequal = rawequal, rawget = rawget, rawset = rawset,
  rawlen = rawlen, pcall = pcall, xpcall = xpcall,
  write_output = write_output, set_output_font = set_output_font, set_output_bold = set_output_bold,
  set_output_color = set_output_color, clear_output = clear_output, set_row_visible = set_row_visible,
  row_is_first = row_is_first, row_is_last = row_is_last,
  add_snippets_tree_node = add_snippets_tree_node, fullexpand_snippets_tree_node = fullexpand_snippets_tree_node,
  bin32_to_number = bin32_to_number, bin64_to_number = bin64_to_number, bytes_to_utf8 = bytes_to_utf8,
  KXStr = KXStr, HelpIDs = HelpIDs,
}

-- The module keeps nothing between passes; what filters store in SANDBOX stays theirs.
function SANDBOX.filter_reset()
end

-- Byte strings of element fields still answer the string methods (Data:byte(1), Data:upper()).
data_metatable = { __index = string, __metatable = false }

local add, expand = add_snippets_tree_node, fullexpand_snippets_tree_node
local help = HelpIDs.IDH_SINKDATAGRID

-- Each category: its KXStr key and its snippets as {snippet, comment}.
local categories = {
  { "KXID_EXPRESSIONS", {
      { "CAN.ID == 0x123", "one identifier" },
      { "Row.Sources ", "the sources of the row" },
      { "CAN.Data:byte(1) == 0x10", "first data byte" },
    } },
  { "KXID_RELATIONALOPERATORS", {
      { "== ", "equal" }, { "~= ", "not equal" }, { "< ", "less" }, { "<= ", "less or equal" },
      { "> ", "greater" }, { ">= ", "greater or equal" },
    } },
  { "KXID_LOGICALOPERATORS", { { "and ", "both" }, { "or ", "either" }, { "not ", "negation" } } },
  { "KXID_ARITHMETICOPERATORS", {
      { "+ ", "sum" }, { "- ", "difference" }, { "* ", "product" }, { "/ ", "quotient" },
      { "// ", "integer quotient" }, { "% ", "remainder" }, { "^ ", "power" },
    } },
  { "KXID_BITWISEOPERATORS", {
      { "& ", "and" }, { "| ", "or" }, { "~ ", "exclusive or" }, { "<< ", "shift left" },
      { ">> ", "shift right" },
    } },
  { "KXID_CONCATENATION", { { ".. ", "joins two strings" } } },
  { "KXID_STATEMENTS", {
      { "if  then\n  return true\nend\nreturn false", "condition" },
      { "count = (count or 0) + 1\nreturn count <= 10", "the first ten rows" },
      { "local  = ", "local variable" },
    } },
  { "KXID_LIBRARIES", {
      { "string.format(\"%X\", )", "formatted text" }, { "string.sub(, 1, 2)", "part of a string" },
      { "math.abs()", "absolute value" }, { "math.floor()", "rounded down" },
      { "utf8.len()", "characters of a text" }, { "bytes_to_utf8(CAN.Data)", "bytes as text" },
    } },
}

local keywords = {}
for word in ("and break do else elseif end false for function goto if in local nil not or repeat return then true "
  .. "until while"):gmatch("%a+") do keywords[word] = true end

-- How a filter names a source: bare when its name is a Lua name, else through Row.Sources.
local function source_name(name)
  if name:match("^[%a_][%w_]*$") and not keywords[name] then return name end
  return "Row.Sources[" .. string.format("%q", name) .. "]"
end

-- Every field of an object table as a snippet prefix .. field, its present kind the comment;
-- a table among them (a proxy's flags) gets a node of its own.
local function add_fields(parent, prefix, object)
  for field, value in pairs(object) do
    local name = prefix .. tostring(field)
    if type(value) == "table" then
      add_fields(add(parent, tostring(field)), name .. ".", value)
    elseif type(value) ~= "function" then
      add(parent, "", name .. " ", nil, type(value))
    end
  end
end

-- The row's own data, then each of its sources with the values and elements a filter reads: an
-- element by its bare name (CAN.ID) where that name reaches it, else through its source.
local function add_row_variables(parent)
  local row = SANDBOX.Row
  if type(row) ~= "table" then return end
  local own = add(parent, "Row")
  for field, value in pairs(row) do
    if type(value) ~= "table" then add(own, "", "Row." .. tostring(field) .. " ", nil, type(value)) end
  end
  for name, source in pairs(row.Sources) do
    local node = add(parent, tostring(name))
    local prefix = source_name(tostring(name))
    for field, value in pairs(source) do
      if type(value) == "table" then
        local bare = rawequal(SANDBOX[field], value)
        add_fields(add(node, tostring(field)), (bare and "" or prefix .. ".") .. tostring(field) .. ".", value)
      else
        add(node, "", prefix .. "." .. tostring(field) .. " ", nil, type(value))
      end
    end
  end
end

function filter_fill_snippets_tree()
  local variables = add(nil, KXStr.KXID_VARIABELS, nil, help)
  add_row_variables(variables)
  for _, category in ipairs(categories) do
    local node = add(nil, KXStr[category[1]], nil, help)
    for _, entry in ipairs(category[2]) do add(node, "", entry[1], nil, entry[2]) end
  end
  expand(nil)
end
