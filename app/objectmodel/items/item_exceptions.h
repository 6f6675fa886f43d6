#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The exceptions of the item layer, and the run-time's errors that it raises.

#include "core/objects/exception.h"

#include <QVariant>

class EKxInterfaceItem : public Exception {
 public:
  EKxInterfaceItem() : Exception(QStringLiteral("Interface item error.")) {}
  explicit EKxInterfaceItem(QString message) : Exception(std::move(message)) {}
};

// A value typed or set for a property that the property does not accept.
class EKXUIPropertyInvalidValue : public EKxInterfaceItem {
 public:
  EKXUIPropertyInvalidValue() : EKxInterfaceItem(QStringLiteral("Invalid value.")) {}
  // The text table's message about the value, followed by extra (one blank between the parts).
  static EKXUIPropertyInvalidValue CreateVal(const QVariant& value, const QString& extra);

 private:
  explicit EKXUIPropertyInvalidValue(QString message) : EKxInterfaceItem(std::move(message)) {}
};

// A typed unit that does not fit the property.
class EKXUIPropertyInvalidUnit : public EKxInterfaceItem {
 public:
  EKXUIPropertyInvalidUnit() : EKxInterfaceItem(QStringLiteral("Invalid Unit.")) {}
  static EKXUIPropertyInvalidUnit CreateUnit(const QVariant& unit, const QString& extra);

 private:
  explicit EKXUIPropertyInvalidUnit(QString message) : EKxInterfaceItem(std::move(message)) {}
};

// A text that names no element of a set or enumeration.
class EPropertyConvertError : public EConvertError {
 public:
  using EConvertError::EConvertError;
};

// A call of an operation that the class leaves to its descendants.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

[[noreturn]] void RaiseListIndexError(int32_t index);
