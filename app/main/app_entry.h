#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: start-up of every area in order, the single-instance guard, the main
// window and its message loop, and the shut-down. With "-console" no window is shown, nothing
// asks, and the exit code tells whether the start-up's work succeeded (0) or not (1).

int RunLumetra(int argc, char** argv);
