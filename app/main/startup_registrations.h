#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The class registrations of every area that the program's start-up makes, in the order the
// areas build on each other. The program calls it once the texts are loaded; the main window's
// tests call the same routine, so that each of their cases runs with what the program has.

void RegisterStartUpClasses();
