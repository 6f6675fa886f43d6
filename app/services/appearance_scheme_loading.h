#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The schemes in use for graphs, meters and the channel and trace colour lists: their names in
// the shared INI store, and loading them into the settings in force. A name that is neither a
// stored nor a built-in scheme leaves those settings as they were.

#include <QString>

class TColorPool;

void LoadGraphDisplayScheme();
QString GetGraphDisplayScheme();
// Stores the name, writes the INI file and loads it; the caller gives the display settings to
// its graphs.
void SetGraphDisplayScheme(const QString& name);
// The print and saved-image schemes.
void LoadGraphPrintScheme();
void LoadGraphImageScheme();

void LoadMeterScheme();
QString GetMeterScheme();
// Stores the name, writes the INI file and loads it into the default settings; open meters
// follow when the caller passes the default on.
void SetMeterScheme(const QString& name);

// The built-in colour lists of the colour list pages, by subject ("ChannelColors" or
// "SourceColors") and name; empty when there is none.
QString StandardColorList(const QString& subject, const QString& name);

QString GetChannelColorScheme();
void SetChannelColorScheme(const QString& name);
void LoadChannelColors();
QString GetSourceColorScheme();
void SetSourceColorScheme(const QString& name);
void LoadSourceColors();

// Start-up: the graph schemes (display, print, image), the meter scheme, the generator display
// scheme, the channel and source colours, the cursor window's automatic digit count and the two
// default measurement sets.
void LoadAppearanceSettings();
