#include "instrumentmanager/dialogs/wifi_access_point_names.h"

#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "signals/devices/device_list.h"

#include <gtest/gtest.h>

namespace {

TEST(WiFiAccessPointNames, NameSerialAndImageComeFromTheNameAndTheModelTable) {
  struct TCase {
    const char* SSID;
    bool Instrument;
    const char* DeviceName;
    uint32_t Serial;
    int32_t Image;
  };
  const TCase cases[] = {
      {"Korvex-RZ6-12345", true, "Zephlyn RZ6", 12345, 359},
      {"Korvex-RZ6D-7", true, "Zephlyn RZ6 DIFF", 7, 360},
      {"Korvex-QV3-0012345", true, "Tavrin QV3", 12345, 347},
      // A model the table does not know keeps the unknown image and no name.
      {"Korvex-XY9-4242", true, "", 4242, 340},
      {"Korvex-RZ6-4294967295", true, "Zephlyn RZ6", 4294967295u, 359},
      // Beyond 32 bits, or more than 10 digits: no instrument's access point.
      {"Korvex-RZ6-4294967296", false, "", 0, 340},
      {"Korvex-RZ6-00000000001", false, "", 0, 340},
      {"Korvex-rz6-1", false, "", 0, 340},
      {"Korvex--1", false, "", 0, 340},
      {"Korvex-RZ6-", false, "", 0, 340},
      {"Korvex-RZ6-12a", false, "", 0, 340},
      {"Korvex-RZ6-1-2", false, "", 0, 340},
      {"Other-RZ6-1", false, "", 0, 340},
      {"", false, "", 0, 340},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IsInstrumentAccessPointName(c.SSID), c.Instrument) << c.SSID;
    TNodeData data;
    data.sSSID = c.SSID;
    data.sDeviceName = QStringLiteral("left over");
    ParseAccessPointName(data);
    EXPECT_EQ(data.sDeviceName, QString::fromLatin1(c.DeviceName)) << c.SSID;
    EXPECT_EQ(data.dwSerialNumber, c.Serial) << c.SSID;
    EXPECT_EQ(data.nImageIndex, c.Image) << c.SSID;
  }
}

TEST(WiFiAccessPointNames, AnAccessPointBelongsToTheSerialItsNameWritesWithoutLeadingZeros) {
  struct TCase {
    const char* SSID;
    uint32_t Serial;
    bool Matches;
  };
  const TCase cases[] = {
      {"Korvex-RZ6-12345", 12345, true},   {"Korvex-XY9-12345", 12345, true},
      {"Korvex-RZ6-12345", 1234, false},   {"Korvex-RZ6-0012345", 12345, false},
      {"Korvex-RZ6-123456", 12345, false}, {"Korvex-RZ6-4294967296", 0, false},
      {"Korvex-RZ6-0", 0, true},           {"Korvex-rz6-12345", 12345, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsAccessPointOfSerial(c.SSID, c.Serial), c.Matches) << c.SSID << " " << c.Serial;
}

}  // namespace
