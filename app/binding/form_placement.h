#pragma once
// A window's position and size in an INI section.

#include <QString>

class QWidget;
class TMemIniFile;

// The stored bounds, the window's current ones as defaults.
void IniReadFormBounds(const TMemIniFile& ini, const QString& section, QWidget* form);
void WriteFormPlacement(TMemIniFile& ini, const QString& section, const QWidget* form);
