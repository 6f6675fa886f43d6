#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// File and folder names compared segment by segment, where segments that begin with a number
// (SI prefix included) are ordered by its value: Meas_2k before Meas_10k, Test 9 before Test 10.

#include <QString>
#include <QStringList>
#include <cstdint>

// Negative, zero or positive. NumbersDescending reverses only the numeric order.
int NaturalCompare(const QString& A, const QString& B, bool NumbersDescending);

// Sort callbacks for SortWideStrings.
int NaturalCompareAscending(const QStringList& Items, int32_t A, int32_t B);
int NaturalCompareDescending(const QStringList& Items, int32_t A, int32_t B);
