#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumeration types of the filter blocks with their display texts.

#include "objectmodel/items/type_info.h"

// Tkorvex_m_filter_type: low pass, high pass, band pass, band stop.
PTypeInfo TypeInfoFilterType();
PTypeInfo TypeInfoFilterIIRAlgorithm();
PTypeInfo TypeInfoFilterIIRAlgorithms();
