#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a bus record's flag bits as every reader shows them: a record's flag set, in bit
// order (TBusFlagName). Each record's header gives its flags with it (app/arrays/bus_records/).

#include <cstdint>
#include <cstring>
#include <span>

// One flag as each reader shows it. The data grid's flag columns show the enumerator's name
// without the record's prefix (the words the grid has always shown), scripts read it as the
// property Name of the record's flag object, and the decode tool prints Word, or without one the
// name in lower case with dashes between its words ("TooFew" prints "too-few").
struct TBusFlagName {
  uint32_t Bit;
  const char* Enumerator;
  const char* Name;
  const char* Word = nullptr;
};
#define KX_BUS_FLAG(flag, name, ...) \
  TBusFlagName { flag, #flag, name __VA_OPT__(, ) __VA_ARGS__ }

// The flags of one record's flag word, in bit order; an enumerator loses the first of the prefixes
// it starts with in the data grid.
struct TBusFlagSet {
  std::span<const TBusFlagName> Flags;
  std::span<const char* const> GridPrefixes;
};

inline const char* BusFlagGridWord(const TBusFlagSet& set, const TBusFlagName& flag) {
  for (const char* prefix : set.GridPrefixes)
    if (std::strncmp(flag.Enumerator, prefix, std::strlen(prefix)) == 0) return flag.Enumerator + std::strlen(prefix);
  return flag.Enumerator;
}
