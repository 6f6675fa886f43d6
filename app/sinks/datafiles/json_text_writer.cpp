/*
 * Builds the JSON text in FText by appending. A value, object or array first passes through Item,
 * which sets the comma, the line break and the key; the stack FHasItems keeps a flag per open
 * level that says whether a comma is due. Begin and End calls must pair up, since Close pops the
 * stack unchecked.
 */
#include "sinks/datafiles/json_text_writer.h"

#include <cmath>
#include <cstdio>

namespace {
QByteArray Quoted(const QString& text) {
  QByteArray out("\"");
  for (QChar ch : text) {
    switch (ch.unicode()) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch.unicode() < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", ch.unicode());
          out += escape;
        } else {
          out += QString(ch).toUtf8();
        }
    }
  }
  return out + '"';
}
}  // namespace

QByteArray TJSONTextWriter::NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

void TJSONTextWriter::NewLine() {
  FText += "\r\n";
  FText += QByteArray(qsizetype(FHasItems.size()) * 4, ' ');
}

void TJSONTextWriter::Item(const char* key) {
  if (!FHasItems.empty()) {
    if (FHasItems.back()) FText += ',';
    FHasItems.back() = true;
    NewLine();
  }
  if (key) FText += Quoted(QString::fromUtf8(key)) + ": ";
}

void TJSONTextWriter::Open(const char* key, char bracket) {
  Item(key);
  FText += bracket;
  FHasItems.push_back(false);
}

void TJSONTextWriter::Close(char bracket) {
  const bool hadItems = FHasItems.back();
  // The level is popped before the line break, so the bracket lines up with the line that opened
  // it; an empty object stays {}.
  FHasItems.pop_back();
  if (hadItems) NewLine();
  FText += bracket;
}

void TJSONTextWriter::String(const char* key, const QString& value) {
  Item(key);
  FText += Quoted(value);
}

void TJSONTextWriter::Number(const char* key, double value) {
  Item(key);
  FText += NumberText(value);
}

void TJSONTextWriter::Integer(const char* key, int64_t value) {
  Item(key);
  FText += QByteArray::number(qlonglong(value));
}

void TJSONTextWriter::Boolean(const char* key, bool value) {
  Item(key);
  FText += value ? "true" : "false";
}

void TJSONTextWriter::Null(const char* key) {
  Item(key);
  FText += "null";
}

void TJSONTextWriter::BeginNumberLine(const char* key) {
  Item(key);
  FText += '[';
  // No level is pushed, so nothing but Numbers may follow until EndNumberLine. The flag outlives a
  // call of Numbers so that blocks join with a comma: {1, 2} and then {3} give 1, 2, 3.
  FLineHasNumbers = false;
}

void TJSONTextWriter::Numbers(const double* values, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    if (FLineHasNumbers) FText += ", ";
    FText += NumberText(values[i]);
    FLineHasNumbers = true;
  }
}
