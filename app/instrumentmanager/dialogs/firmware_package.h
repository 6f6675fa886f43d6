#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware packages: a ZIP archive whose manifest "info.json" names the image member and the
// instrument it is for. The archive is read from memory and checked for consistency only (it
// carries no signature, so nothing proves its origin); nothing of it is ever written to disk.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/objects/exception.h"

// What refused a firmware file, as the user reads it after "firmware update error : ".
class EFirmwareError : public Exception {
 public:
  using Exception::Exception;
};

// The largest firmware file and image that are read at all.
constexpr uint64_t kMaxFirmwareSize = uint64_t(256) << 20;

// The image member's name of a manifest that matches the identifiers of the open update device;
// raises EFirmwareError or EConvertError with the failure's text.
QString ValidateFirmwareManifest(const QByteArray& manifest, uint16_t idVendor, uint16_t idProduct);

// The image of a package for that device, checked whole before anything reaches it.
QByteArray ReadFirmwarePackage(const QByteArray& archive, uint16_t idVendor, uint16_t idProduct);
