#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a channel's coupling measures: the unit of its ranges and whether ranges are symmetric
// (-R..R) or start at 0 (resistance).

#include <QString>

#include <cstdint>

// By coupling ordinal: volt for DC/AC voltage, ampere for DC/AC current, ohm for resistance,
// "?" otherwise.
QString CouplingUnitText(int32_t coupling);
// The same by one-bit coupling mask.
QString CouplingMaskUnitText(int64_t couplingMask);
QString CouplingUnitUIText(int32_t coupling);
QString CouplingMaskUnitUIText(int64_t couplingMask);
// 0 voltage, 1 current, 2 resistance.
// Interface of this area; no caller in the program yet.
int32_t CouplingMaskUnitKind(int64_t couplingMask);
// Interface of this area; no caller in the program yet.
inline bool CouplingMaskIsNotOhm(int64_t couplingMask) { return couplingMask != 16; }
inline bool CouplingIsNotOhm(int32_t coupling) { return coupling != 4; }
