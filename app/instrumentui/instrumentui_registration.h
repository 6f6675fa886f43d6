#pragma once
// The start-up of the instrument windows' area: it installs the trigger windows on the factory
// hook of the trigger attachments and the setting menus on the graph's menu hooks.

void RegisterInstrumentUIClasses();
