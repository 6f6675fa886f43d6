// SPDX-License-Identifier: GPL-3.0-or-later
// The coefficient forms of a filter state, derived from one another on first
// request and cached in the state. Each getter gives an empty reference when
// the state has no form to derive from or the conversion fails.
#pragma once

#include "filter_state.h"

namespace korvex::m {

std::shared_ptr<const FilterState::IIR::ZPK> getZPK(korvex_m_filter_state& state) noexcept;
std::shared_ptr<const FilterState::IIR::TF> getTF(korvex_m_filter_state& state) noexcept;
std::shared_ptr<const FilterState::IIR::SOS> getSOS(korvex_m_filter_state& state) noexcept;

}  // namespace korvex::m
