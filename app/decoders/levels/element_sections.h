#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of decoded elements as an array at a given low index: 32-bit sections when the
// input was 32-bit and every section fits, so readers meet the width they gave.

#include "core/objects/interfaces.h"

#include <cstdint>
#include <vector>

struct TSection64;
class IArrayNew;

ComPtr<IArrayNew> ElementSectionsArray(const std::vector<TSection64>& ASections, int64_t ALow, bool AAllow32);
