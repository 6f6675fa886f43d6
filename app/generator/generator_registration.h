#pragma once
// Start-up of the generator model: the type descriptions of its enumerations, and the hardware
// generator as the class the device list opens.

void RegisterGeneratorClasses();
