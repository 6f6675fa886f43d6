/*
 * Decodes the identity fields that sit at fixed byte offsets of the EEPROM image. The code byte
 * selects a row of the variant table, which supplies names and family, while serial number, date
 * and board version come straight from the image. applyQV3SerialNumberVariant has to run before
 * the other readers, because it overwrites the code byte they look at.
 */
#include "drivers/qv3/qv3_eeprom.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "hardware/hardware_root.h"
#include "usb/abstract_fx.h"

namespace korvex::hw {

namespace {

constexpr size_t kVariant = 10;
constexpr size_t kSerialNumber = 11;
constexpr size_t kPcbMajor = 16;
constexpr size_t kCalibrationYear = 17;
constexpr size_t kCalibrationMonth = 19;
constexpr size_t kCalibrationDay = 21;

struct Variant {
  uint8_t code;
  const char* name;
  const char* shortName;
  uint32_t family;
};

constexpr Variant kVariants[] = {
    {9, "ZRM5000", "ZRM5000", 1},   {10, "ZRM500", "ZRM500", 1},   {11, "LMS5000", "LMS5000", 4},
    {12, "VQ-418", "VQ-418", 16},   {8, "Tavrin QV3", "QV3", 2},   {13, "Tavrin QV3", "QV3", 128},
    {14, "Tavrin QV3", "QV3", 256}, {15, "Pellorin 3", "PN3", 32},
};
// Stands in for every code the table does not list.
constexpr Variant kDefaultVariant{0, "Tavrin QV3", "QV3", 2};

uint32_t serialOf(const std::vector<uint8_t>& image) {
  if (image.size() < kSerialNumber + 4) throw std::out_of_range("QV3 EEPROM image too short");
  return readLe32(image.data() + kSerialNumber);
}

}  // namespace

void readQV3DeviceInfo(const std::vector<uint8_t>& image, DeviceInfo& info) {
  // The one length check for all reads below, since the sample rate is the last field.
  if (image.size() < kQV3SampleRateMaxOffset + 4) throw std::out_of_range("QV3 EEPROM image too short");
  const uint8_t code = image[kVariant];
  const Variant* variant = &kDefaultVariant;
  for (const Variant& candidate : kVariants)
    if (candidate.code == code) variant = &candidate;
  info.serialNumber = serialOf(image);
  info.identificationWord = variant->family;
  // Year in the upper half, then month, then day, so packed dates compare in calendar order.
  info.calibrationDate = uint32_t{readLe16(image.data() + kCalibrationYear)} << 16 |
                         uint32_t{image[kCalibrationMonth]} << 8 | image[kCalibrationDay];
  // Minor 0, revision 1.
  info.pcbVersion = {image[kPcbMajor], 1};
  info.name = variant->name;
  info.nameShort = variant->shortName;
  // Other codes keep whatever suffix info already had.
  if (code != 8 && code != 12 && code != 15) return;
  float rate = 0;
  // Copied bytewise because offset 663 is not aligned for a float; a rate of 50e6 then yields
  // "-50".
  std::memcpy(&rate, image.data() + kQV3SampleRateMaxOffset, sizeof rate);
  for (const auto& [hertz, suffix] :
       {std::pair{100e6, "-100"}, {50e6, "-50"}, {25e6, "-25"}, {10e6, "-10"}, {5e6, "-5"}})
    if (fx2scope::sameRate(rate, hertz)) info.nameSuffix = suffix;
}

// An image too short to hold the code answers false instead of throwing.
bool hasGenerator(const std::vector<uint8_t>& image) {
  return image.size() > kVariant && image[kVariant] != kQV3VariantWithoutGenerator;
}

void applyQV3SerialNumberVariant(std::vector<uint8_t>& image) {
  const uint32_t serial = serialOf(image);
  if (serial >= 13238 && serial <= 13248) image[kVariant] = kQV3VariantWithoutGenerator;
}

uint16_t readFpgaVersionWord(AbstractFX& controller) { return controller.readRegister16(7); }

uint8_t readFpgaVersionByte(AbstractFX& controller) { return controller.readRegister8(9); }

}  // namespace korvex::hw
