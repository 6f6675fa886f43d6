#pragma once
// The maker's texts that saved files carry in their headers.

inline constexpr char kMakerWebAddress[] = "www.korvex.example";
