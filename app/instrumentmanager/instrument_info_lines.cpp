#include "instrumentmanager/instrument_info_lines.h"

#include "objectmodel/values/value_texts.h"
#include "signals/devices/custom_device.h"

#include <cstring>

namespace {

QString VersionText(const TVersionNumber& version) {
  uint64_t bits = 0;
  std::memcpy(&bits, &version, sizeof bits);
  return bits ? VersionToString(bits) : QString();
}

}  // namespace

void AddInstrumentInfo(IKXDevice* device, QStringList& lines, int32_t indent) {
  if (!device) return;
  const QString pad(indent, u' ');
  QString name = device->GetName(0, nfAliasIfAvailable);
  if (const uint32_t number = device->GetNumber()) name += QStringLiteral(" (#%1)").arg(number);
  lines << pad + name;
  if (const QString driver = VersionText(device->GetDriverVersion()); !driver.isEmpty())
    lines << pad + QStringLiteral("  Driver ") + driver;
  if (const QString firmware = VersionText(device->GetFirmwareVersion()); !firmware.isEmpty())
    lines << pad + QStringLiteral("  Firmware ") + firmware;
}
