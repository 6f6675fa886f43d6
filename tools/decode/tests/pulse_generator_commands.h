#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The capture generator's SENT, PWM, control-pilot and quadrature commands (argv[1] is the
// command's name).

int GenerateSentCommand(int argc, char** argv);
int GeneratePwmCommand(int argc, char** argv);
int GeneratePilotCommand(int argc, char** argv);
int GenerateQuadratureCommand(int argc, char** argv);
