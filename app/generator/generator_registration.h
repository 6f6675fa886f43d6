#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the generator model: the type descriptions of its enumerations, and the hardware
// generator as the class the device list opens, and the data-set sources in the class catalogue.

void RegisterGeneratorClasses();
