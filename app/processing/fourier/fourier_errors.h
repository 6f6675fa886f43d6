#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Failures of a Fourier transform's preparation. Callers that fall back to another length catch
// EFourierSize, which covers the other two.

#include "core/objects/exception.h"

class EFourierSize : public Exception {
 public:
  EFourierSize() : Exception(QStringLiteral("EFourierSize")) {}

 protected:
  explicit EFourierSize(QString message) : Exception(std::move(message)) {}
};

class EFourierOutOfMemory : public EFourierSize {
 public:
  EFourierOutOfMemory() : EFourierSize(QStringLiteral("EFourierOutOfMemory")) {}
};

class EFourierOrderErr : public EFourierSize {
 public:
  EFourierOrderErr() : EFourierSize(QStringLiteral("EFourierOrderErr")) {}
};
