#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Generic quicksort over indexed data through callbacks, and the ready-made sorts built on it.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

using TQuickSortCompare = std::function<int(int32_t, int32_t)>;
using TQuickSortExchange = std::function<void(int32_t, int32_t)>;

// Sorts the positions lo..hi; the pivot index follows its element through the exchanges.
void QuickSort(int32_t lo, int32_t hi, const TQuickSortCompare& compare, const TQuickSortExchange& exchange);
void QuickSortDoubles(QList<double>& values, int32_t lo, int32_t hi);
using TWideStringCompare = std::function<int(const QStringList& items, int32_t, int32_t)>;
void SortWideStrings(QStringList& items, const TWideStringCompare& compare);
// Locale-aware, case-sensitive order of two elements.
int CompareWideStringsAt(const QStringList& items, int32_t a, int32_t b);
