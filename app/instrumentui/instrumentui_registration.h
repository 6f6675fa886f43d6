#pragma once
// The start-up of the instrument windows' area: it installs the trigger windows on the factory
// hook of the trigger attachments.

void RegisterInstrumentUIClasses();
