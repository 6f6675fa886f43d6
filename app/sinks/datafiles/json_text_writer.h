#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An indented JSON writer for the JSON data file: CR LF line ends, four spaces per level,
// numbers with "." and 15 significant digits, and the bare words NaN, Infinity and -Infinity
// for values JSON has no number for. Arrays of numbers may be written on one line.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TJSONTextWriter {
 public:
  void BeginObject(const char* key = nullptr) { Open(key, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(const char* key = nullptr) { Open(key, '['); }
  void EndArray() { Close(']'); }
  void String(const char* key, const QString& value);
  void Number(const char* key, double value);
  void Integer(const char* key, int64_t value);
  void Boolean(const char* key, bool value);
  void Null(const char* key);
  // An array of numbers on one line, written a block at a time: BeginNumberLine, Numbers for
  // each block, EndNumberLine; the text may be taken between the blocks.
  void BeginNumberLine(const char* key);
  void Numbers(const double* values, int64_t count);
  void EndNumberLine() { FText += ']'; }

  const QByteArray& Text() const { return FText; }
  // Hands the finished text to a consumer in pieces once it grew large.
  QByteArray TakeText() { return std::exchange(FText, QByteArray()); }

  static QByteArray NumberText(double value);

 private:
  void Item(const char* key);
  void Open(const char* key, char bracket);
  void Close(char bracket);
  void NewLine();

  QByteArray FText;
  std::vector<bool> FHasItems;  // per open level
  bool FLineHasNumbers = false;
};
