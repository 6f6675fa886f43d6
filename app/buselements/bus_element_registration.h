#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The area's start-up: catalogues its element translators, the data grid sink and the value
// extractors (the program's start-up registration then places them in their registries by its
// tables).

void RegisterBusElementClasses();
