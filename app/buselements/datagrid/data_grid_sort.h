#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the grid's rows, stably: a column whose rows all have a number or an unsigned key
// sorts by the keys alone (a radix sort); any other column takes a merge sort of the present
// order that stays within its arrays whatever the comparisons return (the position columns
// compare with a tolerance and translators by difference, so their order need not be strict).
// It sorts a copy and commits only when it ends, so a stop request leaves the previous order.

#include <cstdint>
#include <functional>

class TDataGridRows;

// False when stopped; the check runs at every 1024th comparison or row moved (unset: the Escape key).
bool SortDataGridRows(TDataGridRows& rows, int32_t column, bool descending, const std::function<bool()>& stopCheck);
