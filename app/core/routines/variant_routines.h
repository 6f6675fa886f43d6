#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Searching and intersecting variant arrays, and variant kind tests.

#include "core/objects/interfaces.h"

#include <QVariant>

// Position of the first element equal to v, -1 when a is no array or holds no such element.
int32_t VarArrayIndexOf(const QVariant& a, const QVariant& v);
// Raises EVariantError when a is no array.
bool VarArrayContains(const QVariant& a, const QVariant& v);
// The elements (one dimension) or rows (two dimensions) of a that b also holds, in a's order;
// a copy of the other when one is empty; unassigned when the shapes do not match.
QVariant VarArrayIntersect(const QVariant& a, const QVariant& b);
// A copy shortened to the high bound newHigh (rows for a two-dimensional array).
QVariant VarArrayTruncate(const QVariant& a, int32_t newHigh);
bool VarIsInteger(const QVariant& v);
bool VarIsInterface(const QVariant& v);
// True when v holds an interface that supports I; intf receives it.
template <class I>
bool VarSupportsInterface(const QVariant& v, ComPtr<I>& intf) {
  intf = QueryAs<I>(VarToInterface(v).get());
  return bool(intf);
}
// Interface of this area; no caller in the program yet.
QVariant IfThenVariant(bool condition, const QVariant& a, const QVariant& b);
