#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings frames by class name: each area registers the frames it builds, and the settings
// window creates a page's frame from here when the page is first shown. A page whose class is
// not registered stays a grouping page.

#include <QString>

#include <functional>

class TSettingsFrame;

using TSettingsFrameFactory = std::function<TSettingsFrame*()>;

// Registers (or replaces) the factory of a frame class.
void RegisterSettingsFrameClass(const QString& className, TSettingsFrameFactory factory);
void UnregisterSettingsFrameClass(const QString& className);
bool SettingsFrameClassRegistered(const QString& className);
// A new frame of the class, marked with the class name; null for an unknown class.
TSettingsFrame* CreateSettingsFrame(const QString& className);
// The class name a frame was created under; empty for a frame made elsewhere.
QString SettingsFrameClassName(const TSettingsFrame* frame);
