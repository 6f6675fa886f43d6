#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the frame value extractors: which CANopen objects and which I2C transfers
// give values. Their display texts are registered on first use of the type descriptions.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TCANOpenFilter : uint8_t {
  cofSDODownload,
  cofSDOUpload,
  cofPDO1tx,
  cofPDO1rx,
  cofPDO2tx,
  cofPDO2rx,
  cofPDO3tx,
  cofPDO3rx,
  cofPDO4tx,
  cofPDO4rx
};
enum TI2CFilter : uint8_t { i2cfRead, i2cfWrite, i2cfReadCommand, i2cfWriteCommand };

PTypeInfo TypeInfoCANOpenFilter();
PTypeInfo TypeInfoI2CFilter();
