#include "instrumentmanager/dialogs/wifi_access_point_names.h"

#include "instrumentmanager/dialogs/demo_instruments.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"

#include <algorithm>
#include <limits>

namespace {
constexpr char kPrefix[] = "Korvex-";
constexpr qsizetype kPrefixLength = sizeof(kPrefix) - 1;
constexpr qsizetype kMaxSerialDigits = 10;

struct TAccessPointName {
  QByteArray Model;
  QByteArray SerialText;
  uint32_t Serial = 0;
};

bool IsModelChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SplitAccessPointName(const QByteArray& ssid, TAccessPointName& name) {
  if (!ssid.startsWith(kPrefix)) return false;
  const qsizetype dash = ssid.indexOf('-', kPrefixLength);
  if (dash < 0) return false;
  name.Model = ssid.mid(kPrefixLength, dash - kPrefixLength);
  name.SerialText = ssid.mid(dash + 1);
  if (name.Model.isEmpty() || !std::all_of(name.Model.begin(), name.Model.end(), IsModelChar)) return false;
  if (name.SerialText.isEmpty() || name.SerialText.size() > kMaxSerialDigits ||
      !std::all_of(name.SerialText.begin(), name.SerialText.end(), IsDigit))
    return false;
  const uint64_t serial = name.SerialText.toULongLong();
  if (serial > std::numeric_limits<uint32_t>::max()) return false;
  name.Serial = uint32_t(serial);
  return true;
}
}  // namespace

bool IsInstrumentAccessPointName(const QByteArray& ssid) {
  TAccessPointName name;
  return SplitAccessPointName(ssid, name);
}

bool IsAccessPointOfSerial(const QByteArray& ssid, uint32_t serial) {
  TAccessPointName name;
  return SplitAccessPointName(ssid, name) && name.SerialText == QByteArray::number(serial);
}

uint32_t AccessPointSerial(const QByteArray& ssid) {
  TAccessPointName name;
  return SplitAccessPointName(ssid, name) ? name.Serial : 0;
}

void ParseAccessPointName(TNodeData& data) {
  data.sDeviceName.clear();
  data.dwSerialNumber = 0;
  data.nImageIndex = kUnknownDemoImage;
  TAccessPointName name;
  if (!SplitAccessPointName(data.sSSID, name)) return;
  data.dwSerialNumber = name.Serial;
  if (const TInstrumentModel* model = FindInstrumentModelByNameShort(QString::fromLatin1(name.Model))) {
    data.sDeviceName = QString::fromLatin1(model->Name);
    data.nImageIndex = model->ImageIndex;
  }
}
