#pragma once
// The open function generators as the window's commands count them.

#include "core/objects/interfaces.h"

#include <vector>

class IFunctionGenerator;

// The open generator devices in the device list's order; a device that carries a function
// generator stands for it.
std::vector<ComPtr<IInterface>> GetOpenFunctionGenerators();
