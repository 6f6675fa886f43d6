#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's identification: the first line of the file "SystemID" in the program's settings
// folder ($XDG_CONFIG_HOME/Lumetra), which the installer writes. Read-only; empty when the file is
// missing or unreadable.

#include <QString>

QString GetSystemID();
