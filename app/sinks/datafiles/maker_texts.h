#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's texts that saved files carry in their headers.

inline constexpr char kMakerWebAddress[] = "www.korvex.example";
