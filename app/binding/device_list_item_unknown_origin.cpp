/*
 * Binds an existing device object by handing it to the base class through OpenDevice, then copies
 * its name, number and kinds. When that device closes, the item posts its own deletion.
 */
#include "binding/device_list_item_unknown_origin.h"

#include "binding/deferred_item_free.h"
#include "core/objects/kx_object.h"
#include "signals/demo_interfaces.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"

TDeviceListItemUnknownOrigin::TDeviceListItemUnknownOrigin(const ComPtr<IInterface>& device,
                                                           const ComPtr<IDeviceLocation>& location) {
  Location = location;
  SetCanOpen(false);
  IsDemo = QueryAs<IDemoInstrument>(device.get()) != nullptr;
  AssignDevice(device);
}

// A posted delete shares this flag and then leaves the destroyed item alone.
TDeviceListItemUnknownOrigin::~TDeviceListItemUnknownOrigin() { *FAlive = false; }

void TDeviceListItemUnknownOrigin::AssignDevice(const ComPtr<IInterface>& device) {
  if (!device) return;
  // The base binds only what OpenDevice hands it, and this item hands out nothing else.
  FAssigned = device;
  Open();
  // OpenDevice normally moves the reference out; this drops it if Open did not ask for it.
  FAssigned = nullptr;
  if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(device.get())) {
    Name = object->GetName();
    NameShort = object->GetNameShort();
    Number = object->GetNumber();
  }
  if (QueryAs<IInstrument>(device.get())) Kinds |= DeviceKindBit(dkScope);
  if (QueryAs<IFunctionGenerator>(device.get())) Kinds |= DeviceKindBit(dkGenerator);
}

void TDeviceListItemUnknownOrigin::DoClosing() {
  TCustomDeviceListItem::DoClosing();
  // Deleting at once would free the item while its own closing is still running.
  FreeDeviceListItemLater(this, FAlive);
}
