#pragma once
// The settings frames of this area, registered by class name.

#include "coregui/uibase/settings_frame_registry.h"

// "TAppUpdatesFrame".
void RegisterServicesSettingsFrames();
