-- SPDX-License-Identifier: GPL-3.0-or-later
-- An independent model of the grid's Lua filters, run by the stock interpreter: it decodes the
-- rows' records from their raw bytes, builds Row, the source tables and the proxies itself,
-- evaluates each filter text in its two forms and prints, per filter, the rows it shows.
--
-- Input (argument 1): lines "F<TAB>hex of a filter text" and "R<TAB>source<TAB>kind<TAB>hex of
-- the record", rows in grid order. Output: one line per filter, the 1-based visible rows.

local function unhex(s) return (s:gsub("..", function(h) return string.char(tonumber(h, 16)) end)) end

local filters, rows = {}, {}
for line in io.lines(arg[1]) do
  local tag, a, b, c = line:match("^(%a)\t([^\t]*)\t?([^\t]*)\t?([^\t]*)$")
  if tag == "F" then filters[#filters + 1] = unhex(a)
  elseif tag == "R" then rows[#rows + 1] = { source = a, kind = b, bytes = unhex(c) } end
end

local function tri(v) return v ~= 0 end

-- Field readers per kind, from the record layouts; nil bytes give the fields of no element.
local decoders = {
  CAN = function(b)
    if not b then return { ID = 0, DLC = 0, DataLength = 0, Data = "", CRC = 0, Flags = {}, _Valid = false } end
    local id, rtr, ide, r1, r0, dlc, data, crc, delim, ack, flags = string.unpack("<I4I2I2I2I2I2c8I2I2I2I4", b)
    local length = math.min(dlc, 8)
    return { ID = id, RTR = tri(rtr), IDE = tri(ide), R1 = tri(r1), R0 = tri(r0), DLC = dlc, DataLength = length,
             Data = data:sub(1, length), CRC = crc, CRCDelimiter = tri(delim), Acknowledged = tri(ack),
             Flags = { ErrorCRC = flags & 0x80 ~= 0, ErrorAck = flags & 0x200 ~= 0 }, _Valid = true }
  end,
  UART = function(b)
    if not b then return { Data = 0, DataSize = 0, Flags = {}, _Valid = false } end
    local data = string.unpack("<I2I2", b)
    return { Data = data & 0x1FF, DataSize = data >> 12, Flags = {}, _Valid = true }
  end,
  SPI = function(b)
    if not b then return { Value = 0, ValueSize = 0, _Valid = false } end
    local value, size = string.unpack("<I4B", b)
    return { Value = value, ValueSize = size, _Valid = true }
  end,
}
local function bits(word, names)
  local t = {}
  for name, bit in pairs(names) do t[name] = word & (1 << bit) ~= 0 end
  return t
end
decoders.LIN = function(b)
  if not b then return { PID = 0, FID = 0, Data = "", Checksum = 0, Flags = {}, _Valid = false } end
  local pid, length, data, checksum, flags = string.unpack("<BxI2c8BxxxI4", b)
  return { PID = pid, FID = pid & 0x3F, Data = data:sub(1, math.min(length, 8)), Checksum = checksum,
           Flags = bits(flags, { UARTStopBitError = 1, UARTTooShort = 2, TooFew = 3, TooMany = 4, SyncInvalid = 5,
                                 ParityInvalid = 6, ChecksumV1Invalid = 7, ChecksumV2Invalid = 8 }),
           _Valid = true }
end
-- SENT data bytes hold one nibble each; fast-channel formats are read from them, serial values
-- from the first two bytes.
decoders.SENT = function(b)
  if not b then
    return { Status = 0, ID = 0, Checksum = 0, Data = "", SerialValue = 0, Flags = {}, H1 = { Channel1 = 0, Channel2 = 0 },
             _Valid = false }
  end
  local status, checksum, id, length, data, flags = string.unpack("<BBBBc8I4", b)
  local function nibble(i) return data:byte(i + 1) end
  local short, enhanced = flags & 0x10 ~= 0, flags & 0x20 ~= 0
  local fast = not short and not enhanced
  local h1 = { Channel1 = 0, Channel2 = 0 }
  if fast and length >= 3 then h1.Channel1 = nibble(0) << 8 | nibble(1) << 4 | nibble(2) end
  if fast and length >= 6 then h1.Channel2 = nibble(5) << 8 | nibble(4) << 4 | nibble(3) end
  local t = bits(flags, { ChecksumInvalid = 0, TooFew = 1, TooMany = 2, PulseTooShort = 3, IsShortSerialmessage = 4,
                          IsEnhancedSerialMessage = 5, EnhancedConfigData16Bit = 6 })
  t.Valid = flags & 0xF == 0
  return { Status = status, ID = id, Checksum = checksum, Data = data:sub(1, math.min(length, 8)),
           SerialValue = short and nibble(0) or enhanced and nibble(0) + 256 * nibble(1) or 0, Flags = t, H1 = h1,
           _Valid = true }
end
local valueKinds = { ValueFloat64 = "<d" }

local function sourceTable(row, name)
  local t = { _Valid = false, Color = 0, Value = nil, ValueAsString = "" }
  if row.source == name then
    t._Valid = true
    if valueKinds[row.kind] then
      t.Value = string.unpack(valueKinds[row.kind], row.bytes)
      t.ValueAsString = tostring(t.Value)
    end
  end
  return setmetatable(t, { __index = function(_, proxy)
    local decode = decoders[proxy]
    if not decode then return nil end
    return decode(row.source == name and row.kind == proxy and row.bytes or nil)
  end })
end

local sourceNames = {}
for _, row in ipairs(rows) do sourceNames[row.source] = true end

local env = setmetatable({}, { __index = function(_, key) return _G[key] end })
local current
local base = { string = string, math = math, table = table, utf8 = utf8, tostring = tostring, tonumber = tonumber,
               type = type, pairs = pairs, ipairs = ipairs, select = select, error = error, pcall = pcall }
setmetatable(env, { __index = function(_, key)
  if key == "Row" then return current.Row end
  if base[key] ~= nil then return base[key] end
  if sourceNames[key] then return current.Row.Sources[key] end
  if decoders[key] then return current.Row.Sources[current.source][key] end
  return nil
end })

local out = {}
for f, text in ipairs(filters) do
  local chunk = load("return " .. text, "filter", "t", env) or load(text, "filter", "t", env)
  local visible = {}
  for i, row in ipairs(rows) do
    local sources = {}
    for name in pairs(sourceNames) do sources[name] = sourceTable(row, name) end
    current = { source = row.source, Row = { SourceName = row.source, Sources = sources } }
    local ok, result = pcall(chunk)
    if not ok or result then visible[#visible + 1] = i end
  end
  out[#out + 1] = table.concat(visible, " ")
end
io.write(table.concat(out, "\n"), "\n")
