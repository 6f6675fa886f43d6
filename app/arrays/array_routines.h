#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Routines on whole arrays: equality and order, conversion with a gain and an offset, explicit
// copies that take the references their items hold, fills, minimum and maximum, text forms,
// one item as a variant, trimming of repeated items and element type tests. They work on the
// arrays' data pointers through the bulk kernels and release the pointers on every path.
// Positions given as plain integers count items from the array's first item (0 = Low). Arrays
// must not be none where a routine does not say what none gives.

#include "arrays/array_interfaces.h"

#include <QByteArray>
#include <QVariant>

bool SameArrays(IArrayNew* A, IArrayNew* B);
// Negative, 0 or positive; content is compared only for equal element types, then lengths.
int32_t CompareArrays(IArrayNew* A, IArrayNew* B);
// Interface of this area; no caller in the program yet.
ComPtr<IArrayNew> AppendArrays(IArrayNew* A, IArrayNew* B);

// A new array of AElementType holding A's items * AGain + AOffset, AExtra zero items longer; A
// itself when nothing changes; none for an unsupported pair. A gain/offset view over plain
// numbers is unwrapped one level: its raw items are converted with gain g * AGain and offset
// o * AGain + AOffset.
ComPtr<IArrayNew> ConvertArray(IArrayNew* A, TKXVarType AElementType, double AGain, double AOffset, int32_t AExtra);
// A new explicit copy, AExtra items longer (or shorter), with its own element references.
ComPtr<IArrayNew> CopyArray(IArrayNew* A, int32_t AExtra);
// ConvertArray when the type or the scaling changes, else CopyArray: always a new array except
// where ConvertArray hands back an unwrapped raw array.
ComPtr<IArrayNew> ArrayAsType(IArrayNew* A, TKXVarType AElementType, double AGain, double AOffset, int32_t AExtra);
// Copies ACount items as bytes (overlap allowed) when the element sizes match and both ranges
// fit; does nothing otherwise. The destination takes the references the copied items hold.
void CopyArrayElements(IArrayNew* ASource, int32_t ASourceIndex, IArrayNew* ADest, int32_t ADestIndex, int32_t ACount);
// Takes one reference for every reference held by ACount items from AStart (a negative count
// means to the end): interfaces, interface fields of records and texts.
void AddRefArrayElements(IArrayNew* A, int32_t AStart, int32_t ACount);

// Interface of this area; no caller in the program yet.
void FillArray(IArrayNew* A, double AValue);
// Interface of this area; no caller in the program yet.
int64_t ArrayMaxInt64(IArrayNew* A);
void ArrayMinMaxInt64(IArrayNew* A, int64_t& AMin, int64_t& AMax);
void ArrayMinMaxFloat(IArrayNew* A, double& AMin, double& AMax);

// Texts of Boolean-word and byte arrays; empty for other types and for none.
QString ArrayToHexText(IArrayNew* A);
QString ArrayToDecimalText(IArrayNew* A);
QString ArrayToAsciiText(IArrayNew* A);
// Interface of this area; no caller in the program yet.
QByteArray ArrayToAnsiString(IArrayNew* A);

// The integer type that holds both arrays' scaled ranges; Float64 where that cannot be integral.
// Interface of this area; no caller in the program yet.
TKXVarType IntTypeForScaledRanges(IArrayNew* A, double AGainA, double AOffsetA, IArrayNew* B, double AGainB,
                                  double AOffsetB);
// The item at index AIndex (Low..High) as a variant; empty outside the range and for element
// types without a variant form.
QVariant GetArrayItemAsVariant(IArrayNew* A, int64_t AIndex);

// A without its leading (trailing) run of items equal to its first (last) item.
ComPtr<IArrayNew> TrimLeadingRepeats(IArrayNew* A);
ComPtr<IArrayNew> TrimTrailingRepeats(IArrayNew* A);

// Element type tests; none gives false and leaves the out value alone.
// Interface of this area; no caller in the program yet.
bool IsIndexArray(IArrayNew* A);
bool IsIndexIntArray(IArrayNew* A, bool& AIs32);
// Interface of this area; no caller in the program yet.
bool IsSectionArray(IArrayNew* A, TKXVarType& AType);
bool IsSectionIntArray(IArrayNew* A, bool& AIs32);
