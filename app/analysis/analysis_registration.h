#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis area's start-up: catalogues the graph classes and the resampling methods this
// build holds.
void RegisterAnalysisClasses();
