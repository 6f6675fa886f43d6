#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The factory of arrays by element type code: new zero-filled (or, for a maker that writes
// every element, unset) explicit arrays, arrays filled by a
// byte copy of raw memory, and new arrays of the same kind as a given one.

#include "arrays/array_interfaces.h"

enum TCreateAsOption : uint8_t { caoMakeExplicit, caoRemoveGainOffset };
using TCreateAsOptions = uint8_t;  // bit (1 << option) per option
inline constexpr TCreateAsOptions kCreateAsAll = (1 << caoMakeExplicit) | (1 << caoRemoveGainOffset);

class TKXArray {
 public:
  TKXArray() = delete;

  // Raises EKXAUnsupportedData for codes without an array class (vtUndefined, vtRecord without
  // a known record description, codes above vtRecord).
  static ComPtr<IArrayNew> Create(TKXVarType AElementType, int32_t nElementCount, int64_t nLow);
  // pvExtra selects the record for vtRecord and is ignored for every other code.
  static ComPtr<IArrayNew> CreateEx(TKXVarType AElementType, const TKxRecordInfo* pvExtra, int32_t nElementCount,
                                    int64_t nLow);
  // Like Create, but an array of plain data (numbers, Booleans, positions, sections) leaves its
  // elements unset (other element types are zero-filled): for a maker that writes every element
  // before the array is read.
  static ComPtr<IArrayNew> CreateUnset(TKXVarType AElementType, int32_t nElementCount, int64_t nLow);
  // Shortens AArray, an array of plain data made by Create or CreateUnset and not sliced yet, to
  // its first nElementCount elements without moving them: a maker that writes at most a known
  // count makes the array that long and keeps what it wrote without a copy.
  static void Shorten(IArrayNew* AArray, int32_t nElementCount);
  // A byte copy of nElementCount elements at pSrcData; counted elements take their references.
  static ComPtr<IArrayNew> CreateOfRaw(TKXVarType AElementType, const void* pSrcData, int32_t nElementCount,
                                       int64_t nLow);
  // A new zero-filled array of the kind of AArray: a gain/offset view gives the same scaling
  // around a new raw array unless caoRemoveGainOffset is given; everything else gives an
  // explicit array of its element type (caoMakeExplicit materialises an implicit AArray first).
  static ComPtr<IArrayNew> CreateAs(IArrayNew* AArray, int32_t nElementCount, int64_t nLow, TCreateAsOptions AOptions);
  // The same with AArray's length and Low; none for none.
  static ComPtr<IArrayNew> CreateAs(IArrayNew* AArray, TCreateAsOptions AOptions);
};
