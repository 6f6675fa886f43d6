#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings frames of this area, registered by class name, and what the area takes from the
// settings at start-up.

#include "coregui/uibase/settings_frame_registry.h"

class TMemIniFile;

// Every page of this area under its class name.
void RegisterServicesSettingsFrames();
// The options the pages own that live for the whole run: the toolbar and menu icon size (a size
// outside 8 to 256 pixels counts as 24), the graph options, the quick-function channels, the
// automatic set-up's defaults, the sweep limits and the instruments' control defaults.
void ApplyServicesSettings(const TMemIniFile& ini);
// Registers the pages, installs the settings window as the presenter that other areas' windows
// ask, and applies the shared INI store's settings.
void InitializeServicesSettings();
