#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator display's scheme in use: its name in "Schemes"/"GeneratorDisplay" (default
// "Ocean"), a user scheme stored in "Schemes.GeneratorDisplay", and loading it into the settings
// in force, which tells every generator display.

#include <QString>

QString GetGeneratorDisplayScheme();
// Stores the name, writes the INI file and loads the scheme.
void SetGeneratorDisplayScheme(const QString& name);
// A name that is neither stored nor built in leaves the settings in force as they were.
void LoadGeneratorDisplayScheme();
