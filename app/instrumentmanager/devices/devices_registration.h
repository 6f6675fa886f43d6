#pragma once
// The start-up of the device-handling area: it registers the device-loading pages for the
// settings window.

void RegisterInstrumentManagerDeviceClasses();
