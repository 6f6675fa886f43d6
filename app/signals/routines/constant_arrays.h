#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Copying and searching the constant tables that settings and menus are built from. A table is
// passed with its highest index, so it holds highest + 1 elements; -1 is the empty table.

#include <QString>
#include <QVector>

#include <cstdint>

// Interface of this area; no caller in the program yet.
int32_t CardinalsToArray(const uint32_t* values, int32_t highest, QVector<uint32_t>& result);
// Interface of this area; no caller in the program yet.
int32_t IntegersToArray(const int32_t* values, int32_t highest, QVector<int32_t>& result);
// Interface of this area; no caller in the program yet.
int32_t ColorsToArray(const uint32_t* colors, int32_t highest, QVector<uint32_t>& result);

// The first index holding the value, -1 when none. Texts compare exactly, letter case included.
int32_t IndexOfInteger(int32_t value, const int32_t* values, int32_t highest);
int32_t IndexOfCardinal(uint32_t value, const uint32_t* values, int32_t highest);
// Interface of this area; no caller in the program yet.
int32_t IndexOfText(const QString& text, const QString* texts, int32_t highest);

// Interface of this area; no caller in the program yet.
inline bool ContainsInteger(int32_t value, const int32_t* values, int32_t highest) {
  return IndexOfInteger(value, values, highest) != -1;
}
// Interface of this area; no caller in the program yet.
inline bool ContainsCardinal(uint32_t value, const uint32_t* values, int32_t highest) {
  return IndexOfCardinal(value, values, highest) != -1;
}
