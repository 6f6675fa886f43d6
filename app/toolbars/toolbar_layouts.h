#pragma once
// Toolbar layouts: comma lists of item names that say which items a toolbar shows, in order.
// Built-in layouts are registered once at start-up under "Toolbar.<toolbar>.<layout>"; the user's
// own layouts live in the INI section "Toolbar.<toolbar>", and section "Toolbars" names the
// layout in use per toolbar ("Instrument", "Channel").

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemIniFile;

// An empty value removes the registration; a later registration of a name replaces it.
void RegisterToolbarLayout(const QString& toolbar, const QString& layout, const QString& value);
// The built-in layout names of the toolbar in registration order.
QStringList GetToolbarLayoutNames(const QString& toolbar);
// A built-in layout wins over a user layout of the same name; a name that is neither gives the
// built-in "Default".
QString ReadToolbarLayout(const TMemIniFile& ini, const QString& toolbar, const QString& layout);
QString ReadToolbarsLayoutName(const TMemIniFile& ini, const QString& toolbar);

// "Toolbars"/"Instrument toolbar text size" in percent; a value outside 10 .. 1000 gives 100.
int32_t InstrumentToolbarTextSize();
// "Toolbars"/"InstrumentShowQuickSetup", default true.
bool GetInstrumentShowQuickSetup();
