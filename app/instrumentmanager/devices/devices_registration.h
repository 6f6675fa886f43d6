#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the device-handling area: it registers the device-loading pages for the
// settings window.

void RegisterInstrumentManagerDeviceClasses();
