// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a firmware package (".kxf") for the maker's update device, and the same bytes
// as the manifest of one: the reader refuses them with its error, or hands back an image that is
// neither empty nor larger than the largest it reads.

#include "fuzz_tolerate.h"
#include "instrumentmanager/dialogs/firmware_package.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr uint16_t kMakerVendor = 0x0E36, kUpdateProduct = 0x1002;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  Tolerate([&] {
    const QByteArray image = ReadFirmwarePackage(bytes, kMakerVendor, kUpdateProduct);
    if (image.isEmpty() || uint64_t(image.size()) > kMaxFirmwareSize) __builtin_trap();
  });
  Tolerate([&] { ValidateFirmwareManifest(bytes, kMakerVendor, kUpdateProduct); });
  return 0;
}
