#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The older instrument models whose capability descriptions are compiled in, with their short
// and long names.

#include <QString>

#include <cstdint>

enum TScopeType : uint8_t {
  stNone,
  stQV3,
  stZRM5000,
  stPellorin3,
  stQV4,
  stZRM5004,
  stQV4D,
  stRZ4D,
  stZRM5004D,
  stZRM5004DW,
  stQV805,
  stM8834,
  stPD3,
  stKX450,
  stQV5,
  stRZ5,
  stQV6,
  stRZ6,
  stQV6D,
  stRZ6D,
  stZRM605004D,
  stZRM605004DW,
  stZRM610004D,
  stZRM610004DW,
};
constexpr int32_t kScopeTypeLast = stZRM610004DW;

// Empty for stNone and for values outside the enumeration.
QString ScopeTypeShortName(int32_t scopeType);
QString ScopeTypeLongName(int32_t scopeType);
QString ScopeTypeDescription(int32_t scopeType);
// The model whose short name (exact case) starts the text; the longest match wins, the first
// of equal ones stays. stNone when none matches.
TScopeType ScopeTypeOfDescription(const QString& text);
