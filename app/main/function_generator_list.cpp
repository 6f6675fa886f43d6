/*
 * Takes the open generator devices from the device list and puts the function generator interface
 * in place of each device that offers one.
 */
#include "main/function_generator_list.h"

#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"

std::vector<ComPtr<IInterface>> GetOpenFunctionGenerators() {
  std::vector<ComPtr<IInterface>> generators = GetDeviceList().GetOpenDevices(DeviceKindBit(dkGenerator));
  for (ComPtr<IInterface>& device : generators)
    if (const auto generator = QueryAs<IFunctionGenerator>(device.get())) device = generator;
  return generators;
}
