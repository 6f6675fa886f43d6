#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of the data grid: its internal columns, modes and position kinds, the
// translator and column tables and the row record.

#include <cstdint>
#include <memory>

class TCustomElementTranslator;

enum TInternalColumn : uint8_t {
  icRow,
  icSource,
  icTimeStamp,
  icBegin,
  icEnd,
  icDifference,
  icOneDivDifference,
  icBeginTimeAbsolute,
  icEndTimeAbsolute,
};
inline constexpr int kInternalColumnCount = 9;
using TInternalColumns = uint16_t;  // bit (1 << column) per column
inline constexpr TInternalColumns kAllInternalColumns = (1u << kInternalColumnCount) - 1;

enum TDataGridMode : uint8_t { dgmNoCommon, dgmCommonColumns, dgmCommonRows };
enum TBaseType : uint8_t { btIndex, btValue };

struct TTranslatorData {
  std::unique_ptr<TCustomElementTranslator> Translator;
  uint64_t uSourceId = 0;  // 0: shared by all sources
};

struct TColumnFunction {
  int32_t nTranslatorIndex = -1;  // -1 for an internal column
  int32_t nFieldIndex = 0;        // the TInternalColumn of an internal column
};

// Never reused within one grid.
using TRowId = uint64_t;

struct TGridRowData {
  uint64_t uSourceId = 0;  // 0 for a row merged from several sources
  int64_t nTimeStamp = 0;  // nanoseconds since 1970; 0 unknown
  double rBegin = 0;
  double rEnd = 0;
};
