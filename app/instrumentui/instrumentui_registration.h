#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the instrument windows' area: it installs the trigger windows on the factory
// hook of the trigger attachments and the setting menus on the graph's menu hooks.

void RegisterInstrumentUIClasses();
