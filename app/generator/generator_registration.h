#pragma once
// Start-up of the generator model: the type descriptions of its enumeration sets.

void RegisterGeneratorClasses();
