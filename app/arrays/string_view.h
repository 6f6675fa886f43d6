#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text views: any array read as texts, item i being the text of source item i, made when it is
// read; the explicit text array is made only when raw data is asked for.

#include "arrays/text_element.h"
#include "arrays/view_interfaces.h"

// A text array itself; a view of the matching number class for the ten number element types
// ("TArrayCastToStringFromUInt8" ...); the any-type view for every other element type.
ComPtr<IArrayNewT<TKxText>> CastArrayToString(IArrayNew* AArray);
// The texts that the user interface shows for the items: the alias texts of enumeration values
// where the enumeration has aliases registered ("-?-" for a value without one), else as
// CastArrayToString, which reads enumeration values by their identifiers.
ComPtr<IArrayNewT<TKxText>> CastArrayToUIString(IArrayNew* AArray);
