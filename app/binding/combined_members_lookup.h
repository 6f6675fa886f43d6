#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the settings windows learn the members of combined instruments from the hardware
// library's device list.

void RegisterCombinedMembersLookup();
