#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The proxies of single samples: every number type, the 16-bit Boolean and the EV state.

#include "buselements/lua/element_proxy.h"

void CatalogueValueElementProxies();
