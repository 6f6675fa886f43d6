#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Holding and releasing the drawing of all traces of a list at once.

#include "core/objects/interfaces.h"

#include <vector>

class TSinkLine;

void BeginUpdateLines(const std::vector<ComPtr<TSinkLine>>& AList);
// In list order; a trace that leaves the list while it draws does not disturb the others.
void EndUpdateLines(const std::vector<ComPtr<TSinkLine>>& AList);
