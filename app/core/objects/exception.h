#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's base exception and the run-time's general error kinds that the core raises.

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

// A text or variant that cannot become the asked-for value.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A variant of the wrong kind or an array index outside its bounds.
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// A list position outside the list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// An interface asked of an object that does not answer it.
class EIntfCastError : public Exception {
 public:
  EIntfCastError() : Exception(QStringLiteral("Interface not supported")) {}
};

// A failed interface call, carrying its result code.
class EOleError : public Exception {
 public:
  EOleError(int32_t code, QString message) : Exception(std::move(message)), code_(code) {}
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// Raises EOleError for a failed result code.
void OleCheck(int32_t hr);
