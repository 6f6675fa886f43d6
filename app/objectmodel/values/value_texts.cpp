#include "objectmodel/values/value_texts.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {

constexpr int kVersionFields = 4, kMaxFieldDigits = 4, kFieldBits = 16;

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// White space in the sense of a plain (not Unicode-aware) pattern's \s.
bool IsAsciiSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

// Read by hand, not by a pattern: the start parses the program's own version, and compiling a
// pattern costs far more than the text it reads.
uint64_t ParseVersionString(const QString& text) {
  // Up to four dotted fields of 1 to 4 digits, then optionally "-" and a suffix without white
  // space; one final line break is accepted as a pattern's "$" accepts it.
  QStringView rest(text);
  if (rest.endsWith(u'\n')) rest.chop(1);
  uint64_t version = 0;
  qsizetype at = 0;
  for (int field = 0; field < kVersionFields; ++field) {
    if (field > 0 && (at + 1 >= rest.size() || rest[at] != u'.' || !IsAsciiDigit(rest[at + 1]))) break;
    if (field > 0) ++at;
    uint32_t value = 0;
    int digits = 0;
    for (; at < rest.size() && IsAsciiDigit(rest[at]); ++at, ++digits) {
      if (digits == kMaxFieldDigits) return 0;
      value = value * 10 + uint32_t(rest[at].unicode() - u'0');
    }
    if (digits == 0) return 0;
    version |= uint64_t(value) << (kFieldBits * (kVersionFields - 1 - field));
  }
  if (at == rest.size()) return version;
  if (rest[at] != u'-' || at + 1 == rest.size()) return 0;
  for (++at; at < rest.size(); ++at)
    if (IsAsciiSpace(rest[at])) return 0;
  return version;
}

namespace {
QString Fields(uint64_t version, int count) {
  QStringList parts;
  for (int i = 0; i < count; ++i) parts << QString::number((version >> (48 - 16 * i)) & 0xFFFF);
  return parts.join(u'.');
}
}  // namespace

QString VersionToString(uint64_t version) { return Fields(version, 4); }

QString VersionToString3(uint64_t version) { return Fields(version, 3); }

TVersionRecord UInt64ToVersionRecord(uint64_t value) {
  TVersionRecord record{};
  for (uint16_t& field : record.Fields) {
    field = uint16_t(value & 0xFFFF);
    value >>= 16;
  }
  return record;
}

QString VersionRecordToString(const TVersionRecord& record) {
  uint64_t version = 0;
  for (uint16_t f : record.Fields) version = (version << 16) | f;
  return VersionToString(version);
}

uint32_t DottedQuadToInt(const QString& text) {
  const QStringList parts = text.trimmed().split(u'.');
  uint32_t value = 0;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const uint32_t part = parts[i].toUInt();  // not a number counts 0
    const bool last = i == parts.size() - 1;
    const int shift = last ? 0 : std::max(24 - 8 * int(i), 0);
    value += part << shift;
  }
  return value;
}

QString GUIDToHexString(const QUuid& guid) {
  const auto hex = [](uint64_t v, int width) { return QString::number(v, 16).toUpper().rightJustified(width, u'0'); };
  QString text = hex(guid.data1, 4) + u'-' + hex(guid.data2, 2) + u'-' + hex(guid.data3, 2) + u'-';
  text += hex(guid.data4[0], 1) + hex(guid.data4[1], 1) + u'-';
  for (int i = 2; i < 8; ++i) text += hex(guid.data4[i], 1);
  return text;
}

QString IntToStrZeroPad(int32_t value, int32_t minLength) {
  return QString::number(value).rightJustified(minLength, u'0');
}

QString Int64ToString(int64_t value) { return QString::number(qlonglong(value)); }

bool ReciprocalWithUncertainty(double x, double u, double& reciprocal, double& reciprocalUncertainty) {
  if (x == 0 || (x - u <= 0 && x + u >= 0)) return false;
  reciprocal = 1 / x;
  reciprocalUncertainty = 1 / (std::fabs(x) - u) - std::fabs(1 / x);
  return true;
}

namespace {
constexpr double kUnixEpochDays = 25569;
constexpr double kNanosecondsPerDay = 8.64e13;
}  // namespace

int64_t DateTimeToUnixNanoseconds(double dateTime) {
  if (dateTime == 0) return 0;
  const double ns = std::nearbyint((dateTime - kUnixEpochDays) * kNanosecondsPerDay);
  // Dates far outside the range saturate instead of wrapping.
  if (!(ns > -9223372036854775808.0)) return INT64_MIN;
  if (!(ns < 9223372036854775808.0)) return INT64_MAX;
  return int64_t(ns);
}

double UnixNanosecondsToDateTime(int64_t nanoseconds) {
  if (nanoseconds == 0) return 0;
  return double(nanoseconds) / kNanosecondsPerDay + kUnixEpochDays;
}

double AddSecondsToDateTime(double dateTime, double seconds) { return dateTime + seconds / 86400; }

QByteArray DateTimeToIsoText(double dateTime) {
  const auto ms = qint64(std::llround((dateTime - kUnixEpochDays) * 86400000.0));
  // The day count is local time: read its clock face as local, then show the local offset.
  const QDateTime utcFace = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  const QDateTime local(utcFace.date(), utcFace.time(), Qt::LocalTime);
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
}

std::optional<double> IsoTextToDateTime(const QByteArray& text) {
  const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  const QDateTime local = parsed.toLocalTime();
  const QDateTime clockFace(local.date(), local.time(), Qt::UTC);
  return kUnixEpochDays + double(clockFace.toMSecsSinceEpoch()) / 86400000.0;
}
