#pragma once
// Start-up: the settings windows learn the members of combined instruments from the hardware
// library's device list.

void RegisterCombinedMembersLookup();
