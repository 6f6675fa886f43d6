/*
 * Adds the rows of two model tables to the device model registry and takes the same rows out
 * again; a new table belongs in both functions.
 */
#include "drivers/fx2_oscilloscope_models.h"

namespace korvex::hw {

void registerFx2OscilloscopeModels() {
  for (const DeviceModelInfo& row : qv4DeviceModels()) registerDeviceModel(row);
  for (const DeviceModelInfo& row : pd3DeviceModels()) registerDeviceModel(row);
}

void unregisterFx2OscilloscopeModels() noexcept {
  for (const DeviceModelInfo& row : qv4DeviceModels()) unregisterDeviceModel(row);
  for (const DeviceModelInfo& row : pd3DeviceModels()) unregisterDeviceModel(row);
}

}  // namespace korvex::hw
