#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The menus of instrument and trigger settings and the trigger properties window belong to the
// settings windows, which are built later; they install their forms here. Until then the menu
// builders offer the values of the group's property and the toggle does nothing.

#include <functional>

class IInstrument;
class IInterface;
class ITrigger;
class QMenu;
class QString;

// Group 3 the sample frequency, 4 the record length.
using TBuildInstrumentMenu = std::function<void(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu)>;
// Group 1 the pre-trigger part.
using TBuildTriggerMenu = std::function<void(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu)>;
using TToggleTriggerPropertiesForm = std::function<void(ITrigger* ATrigger)>;

// The listed values of the object's property of that name as checkable entries (in a sub-menu
// named after the property with bSubMenu); choosing one sets the property. Nothing for an
// object without it.
void AddPropertyValueItems(QMenu* AItems, IInterface* AObject, const QString& name, bool bSubMenu);

void BuildInstrumentMenu(QMenu* AItems, IInstrument* AInstrument, int nGroup, bool bSubMenu);
void BuildTriggerMenu(QMenu* AItems, ITrigger* ATrigger, int nGroup, bool bSubMenu);
void ToggleTriggerPropertiesForm(ITrigger* ATrigger);

// An empty function puts the default back.
void InstallBuildInstrumentMenu(TBuildInstrumentMenu hook);
void InstallBuildTriggerMenu(TBuildTriggerMenu hook);
void InstallToggleTriggerPropertiesForm(TToggleTriggerPropertiesForm hook);
