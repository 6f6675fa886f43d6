#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The check of the hardware library's version at start-up: the accepted range is every 1.x from
// 1.5.6 on (IsLibKorvexVersionSupported); outside it the user is warned and no instrument of
// the library is searched.

#include "binding/device_list_searcher.h"

// The loaded version without its build number, packed as major.minor.patch.0.
uint64_t LoadedLibKorvexVersion();
// The warning with the loaded version and the bounds "1.5.6.0" and "1.65535.65535.65535".
void ShowLibKorvexVersionWarning();
