// SPDX-License-Identifier: GPL-3.0-or-later
// Lumetra: the measuring application for oscilloscopes and function generators.

#include "main/app_entry.h"

int main(int argc, char** argv) { return RunLumetra(argc, argv); }
