#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A window's position and size in an INI section.

#include <QString>

#include "objectmodel/routines/rect_routines.h"

class QWidget;
class TMemIniFile;

// "Left", "Top", "Width" and "Height" of the section over the defaults, with ordered corners and
// moved onto the desktop.
TRect IniReadBounds(const TMemIniFile& ini, const QString& section, const TRect& defaultBounds);
// IniReadBounds with the window's current bounds as defaults, applied to the window.
void IniReadFormBounds(const TMemIniFile& ini, const QString& section, QWidget* form);
// The restored bounds, so that a maximised window comes back at its normal size.
void WriteFormPlacement(TMemIniFile& ini, const QString& section, const QWidget* form);
