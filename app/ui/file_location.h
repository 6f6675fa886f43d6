#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a file in the desktop's file manager: the file manager's ShowItems call over the session
// bus when one offers it, else the file's folder opened with the default application. No shell
// runs: the file name may come from a network instrument.

#include <QString>

#include <functional>

using TFileLocationShower = std::function<void(const QString& fileName)>;

void ShowFileLocation(const QString& fileName);
// Installs a shower (none restores the desktop's) and returns the one it replaces.
TFileLocationShower SetFileLocationShower(TFileLocationShower shower);
