#pragma once
// The information lines of a device that the instruments-information window lists: the name
// with the serial number, then the driver and firmware versions that the device reports.

#include <QStringList>

#include <cstdint>

class IKXDevice;

// Appends the device's lines, each indented by indent blanks.
void AddInstrumentInfo(IKXDevice* device, QStringList& lines, int32_t indent);
