#pragma once
// The appearance schemes in use, kept in the shared INI store: the graph display scheme
// ("GraphAppearance"/"DisplayUses", default "Display: Night"), the channel and source colours
// ("Schemes"/"ChannelColors" and "Schemes"/"SourceColors", default "Dark"), the meter scheme
// ("MeterAppearance"/"SchemeUsed", default "Night") and the generator display scheme
// ("Schemes"/"GeneratorDisplay", default "Ocean"). A setter stores the name and runs the
// reloader that the part owning those settings installed.

#include <QString>

#include <functional>

enum class TAppearanceScheme { GraphDisplay, ChannelColors, SourceColors, Meter, GeneratorDisplay };

QString GetAppearanceScheme(TAppearanceScheme scheme);
// Stores the name (the INI file is written at once) and reloads the settings from it.
void SetAppearanceScheme(TAppearanceScheme scheme, const QString& name);

// Installs what makes the settings follow a stored name (none removes it); returns the one it
// replaces.
using TSchemeReloader = std::function<void(const QString& name)>;
TSchemeReloader SetAppearanceSchemeReloader(TAppearanceScheme scheme, TSchemeReloader reloader);
