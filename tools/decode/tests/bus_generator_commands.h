#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The capture generator's LIN, DMX512 and FlexRay commands (argv[1] is the command's name).

int GenerateLinCommand(int argc, char** argv);
int GenerateDmx512Command(int argc, char** argv);
int GenerateFlexRayCommand(int argc, char** argv);
