#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of SENT serial message identifiers and the meanings of their values.

#include "arrays/records.h"

#include <QString>

#include <cstdint>

// Enhanced serial messages only: the 4-bit table for 16-bit data, the 8-bit table for 12-bit.
bool SENTMessageIDText(const TSENTMessage& m, QString& text);
// Enhanced serial messages only; an identifier without a table gives the value in hexadecimal.
bool SENTMessageSerialValueText(const TSENTMessage& m, QString& text);
// An error code of identifier 1 in a 12-bit enhanced serial message.
bool SENTMessageSerialValueIsError(const TSENTMessage& m);
bool SENTIsDefinedErrorCode(uint16_t code);

QString SENTErrorStatusCodeText(uint16_t code);
QString SENTSensorTypeText(uint16_t code);
QString SENTManufacturerCodeText(uint16_t code);
QString SENTProtocolRevisionText(uint16_t code);
