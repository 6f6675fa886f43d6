#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The exceptions of chunk files.

#include "core/objects/exception.h"
#include "core/objects/four_chars.h"

class EIFFError : public Exception {
 public:
  using Exception::Exception;
};

class EIFFReadError : public EIFFError {
 public:
  EIFFReadError() : EIFFError(QString()) {}
};

class EIFFChunkNotFound : public EIFFError {
 public:
  EIFFChunkNotFound() : EIFFError(QString()) {}

 protected:
  using EIFFError::EIFFError;
};

class EIFFAttributeNotFound : public EIFFChunkNotFound {
 public:
  explicit EIFFAttributeNotFound(const TFourChars& AID)
      : EIFFChunkNotFound(QStringLiteral("IFF attribute not found: ") + QLatin1StringView(AID.c, 4)), FID(AID) {}
  const TFourChars FID;
};
