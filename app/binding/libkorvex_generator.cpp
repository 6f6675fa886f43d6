/*
 * Holds the library handle of a function generator for the device list. CreateFromPath reads the
 * serial number from the path, opens the device and hands the handle to a new object;
 * CreateObjects then takes names and number from the library, and the destructor closes the
 * handle.
 */
#include "binding/libkorvex_generator.h"

#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"

namespace {
const QString kGeneratorPathPrefix = QStringLiteral("/LibKorvex/Gen");
}

TLibKorvexFG::TLibKorvexFG(uint32_t deviceHandle) : TCustomDevice(nullptr), FDeviceHandle(deviceHandle) {}

TLibKorvexFG::~TLibKorvexFG() {
  // A handle of 0 stands for no device.
  if (FDeviceHandle) LibKorvex().object_close(FDeviceHandle);
}

ComPtr<TLibKorvexFG> TLibKorvexFG::CreateFromPath(const QString& path) {
  bool ok = false;
  // "/LibKorvex/Gen1234" gives serial 1234; another prefix, or a rest that is empty or not a
  // decimal number, leaves ok false.
  const uint32_t serial =
      path.startsWith(kGeneratorPathPrefix) ? path.mid(kGeneratorPathPrefix.size()).toUInt(&ok, 10) : 0;
  if (!ok)
    throw Exception(QStringLiteral("%1 : Invalid device path \"%2\".").arg(QStringLiteral("TLibKorvexFG"), path));
  const uint32_t handle = OpenLibKorvexDevice(serial, KORVEX_HW_DEVICETYPE_GENERATOR);
  // From here the generator owns the handle, also when its construction fails.
  return ComPtr<TLibKorvexFG>(NewObject<TLibKorvexFG>(handle));
}

void TLibKorvexFG::CreateObjects() {
  TCustomDevice::CreateObjects();
  CheckLibKorvexLastStatus();
  SetName(KorvexHwDeviceGetName(FDeviceHandle));
  SetNameShort(KorvexHwDeviceGetNameShort(FDeviceHandle));
  SetNumber(korvex_hw_device_get_serial_number(FDeviceHandle));
}

bool TLibKorvexFG::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
  if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
  return TCustomDevice::GetOwnInterface(iid, obj);
}
