#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar layouts: comma lists of item names that say which items a toolbar shows, in order.
// Built-in layouts are registered once at start-up under "<section>.<toolbar>.<layout>" (the
// toolbars use section "Toolbar"); the user's own layouts live in the INI section
// "<section>.<toolbar>", and section "Toolbars" names the layout in use per toolbar
// ("Instrument", "Channel", "GeneratorTop", "GeneratorBottom").

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemIniFile;

// An empty value removes the registration; a later registration of a name replaces it.
void RegisterLayout(const QString& section, const QString& toolbar, const QString& layout, const QString& value);
void RegisterToolbarLayout(const QString& toolbar, const QString& layout, const QString& value);
// The registered layout names of the toolbar in registration order; the toolbar name compares
// with its letter case.
QStringList GetRegisteredLayoutNames(const QString& section, const QString& toolbar);
QStringList GetToolbarLayoutNames(const QString& toolbar);
// A registered layout wins over a user layout of the same name; a name that is neither gives the
// registered "Default".
QString ReadRegisteredLayout(const TMemIniFile& ini, const QString& section, const QString& toolbar,
                             const QString& layout);
QString ReadToolbarLayout(const TMemIniFile& ini, const QString& toolbar, const QString& layout);

// Whether a user layout of this name reads back under the same name: the name is a key of the
// settings file, which ends a key at "=" or a line break, takes a line starting with ";" for a
// comment and drops blanks around a key.
bool IsStorableLayoutName(const QString& name);
// The user's layout names in file order.
QStringList ReadLayoutNames(const TMemIniFile& ini, const QString& section, const QString& toolbar);
QStringList ReadToolbarLayoutNames(const TMemIniFile& ini, const QString& toolbar);
void WriteLayout(TMemIniFile& ini, const QString& section, const QString& toolbar, const QString& layout,
                 const QString& value);
void WriteToolbarLayout(TMemIniFile& ini, const QString& toolbar, const QString& layout, const QString& value);
void DeleteLayout(TMemIniFile& ini, const QString& section, const QString& toolbar, const QString& layout);
void DeleteToolbarLayout(TMemIniFile& ini, const QString& toolbar, const QString& layout);

QString ReadToolbarsLayoutName(const TMemIniFile& ini, const QString& toolbar);
void WriteToolbarsLayoutName(TMemIniFile& ini, const QString& toolbar, const QString& layout);

// "Toolbars"/"Instrument toolbar text size" and "Generator toolbar text size" in percent; a value
// outside 10 .. 1000 gives 100.
int32_t InstrumentToolbarTextSize();
int32_t GeneratorToolbarTextSize();
// "Toolbars"/"InstrumentShowQuickSetup", default true.
bool GetInstrumentShowQuickSetup();
