#include "objectmodel/routines/general_routines.h"

#include "core/objects/exception.h"
#include "core/objects/numeric_helpers.h"
#include "objectmodel/values/value_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstring>

#ifndef LUMETRA_FILE_VERSION
#define LUMETRA_FILE_VERSION ""
#endif

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

// Local time, as the application's date values count it.
double WallClockSeconds() {
  const QDateTime now = QDateTime::currentDateTime();
  return double(now.toMSecsSinceEpoch()) / 1000.0 + now.offsetFromUtc() + kUnixEpochDays * kSecondsPerDay;
}

// Fixed once: local wall-clock seconds minus the monotonic clock at that moment.
double StartOffset() {
  static const double offset = WallClockSeconds() - GetTimeSeconds();
  return offset;
}

}  // namespace

TTriState BoolToTriState(bool value) { return value ? tsTrue : tsFalse; }

char LowerCaseAsciiChar(QChar character) { return char((character.unicode() & 0xFF) | 0x20); }

QString LetteredList(const QStringList& items) {
  QStringList lines;
  for (qsizetype i = 0; i < items.size(); ++i) lines << QChar(char16_t(u'A' + i)) + QStringLiteral(". ") + items[i];
  return lines.join(QStringLiteral("\r\n"));
}

QString JoinHint(const QString& shortHint, const QString& longHint) {
  return longHint.isEmpty() ? shortHint : shortHint + u'|' + longHint;
}

QString RemoveURLScheme(const QString& text) {
  QString result = text;
  return result.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
}

QString MakeFileFilter(const QString& description, const QString& extension) {
  return description + QStringLiteral(" (*.") + extension + QStringLiteral(")|*.") + extension;
}

bool SameBytes(const void* a, const void* b, int64_t count) {
  return count <= 0 || std::memcmp(a, b, size_t(count)) == 0;
}

bool SameIntArrays(const QList<int32_t>& a, const QList<int32_t>& b) { return a == b; }

void FillWords(uint16_t value, uint16_t* buffer, int64_t count) {
  for (int64_t i = 0; i < count; ++i) buffer[i] = value;
}

void SortIntPair(int32_t& a, int32_t& b) { SortPair(a, b); }

void SortDoublePair(double& a, double& b) { SortPair(a, b); }

int64_t SaturatedRoundInt64(double x) {
  if (x >= 9223372036854775808.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  if (std::isnan(x)) return 0;  // has no nearest integer; 0 keeps callers' arithmetic defined
  return int64_t(std::nearbyint(x));
}

double SanitizeDays(double days) { return days >= 0 && days <= 3650000 ? days : 0; }

int64_t PowerOf10Int64(int32_t n) {
  if (n < 0 || n > 18) throw EConvertError(QStringLiteral("Overflow"));
  int64_t p = 1;
  for (int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

bool UpdateBoundsValues(TBounds& pair, double low, double high) {
  // A NaN never equals itself, so it always counts as a change.
  const bool changed = !(pair.rLow == low) || !(pair.rHigh == high);
  pair.rLow = low;
  pair.rHigh = high;
  return changed;
}

double PeakInterpolation(double a, double b, double c, bool inDecibels) {
  if (!(a < b && b > c)) return 0;
  if (inDecibels) {
    a = std::pow(10.0, a / 20);
    b = std::pow(10.0, b / 20);
    c = std::pow(10.0, c / 20);
  }
  // Non-positive magnitudes have no logarithm: the arithmetic error gives 0.
  if (!(a > 0 && c > 0)) return 0;
  const double denominator = 2 * std::log(b * b / (c * a));
  const double position = std::log(c / a) / denominator;
  if (!std::isfinite(position)) return 0;
  return std::clamp(position, -0.5, 0.5);
}

QString ChannelItemName(const QString& name, int32_t n) {
  return QStringLiteral("Ch") + QString::number(n) + u'_' + name;
}

void AppendWideString(QStringList& array, const QString& text) { array << text; }

void SetLength2D(TWideStringDynArray2D& table, int32_t rows, int32_t columns) {
  table.resize(std::max(rows, 0));
  for (QStringList& row : table) row.resize(std::max(columns, 0));
}

void DoNothing() {}

bool SameInterface(IInterface* a, IInterface* b) { return a == b || SameObject(a, b); }

uint64_t TransferSettingBits(ISettings* source, ISettings* destination, uint64_t mask) {
  uint64_t failed = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const uint64_t flag = uint64_t(1) << bit;
    if (!(mask & flag)) continue;
    int64_t value = 0, readBack = 0;
    if (Failed(source->Get(uint64_t(bit), value))) {
      if (Succeeded(destination->Get(uint64_t(bit), readBack))) failed |= flag;
      continue;
    }
    destination->Put(uint64_t(bit), value);
    if (Failed(destination->Get(uint64_t(bit), readBack)) || readBack != value) failed |= flag;
  }
  return failed;
}

void ResetSettingBits(ISettings* target, uint64_t mask) {
  for (int bit = 0; bit < 64; ++bit)
    if (mask & (uint64_t(1) << bit)) target->Put(uint64_t(bit), 0);
}

double GetTimeSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double NowSeconds() { return GetTimeSeconds() + StartOffset(); }

QString SecondsToFileStamp(double seconds) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  // Outside the years 0 to 9999 the stamp has no meaning; such values show the epoch.
  const double ms = std::floor(seconds * 1000);
  const QDateTime t = epoch.addMSecs(std::fabs(ms) < 3.2e14 ? qint64(ms) : 0);
  return t.toString(QStringLiteral("yyyyMMdd_HHmmss-zzz"));
}

QString ModuleFileName() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().left(256); }

QString GetFileVersionStr() {
  const QString version = QString::fromLatin1(LUMETRA_FILE_VERSION).trimmed();
  return version.isEmpty() ? QStringLiteral("Unknown") : version;
}

uint64_t GetAppVersion() {
  static uint64_t version = 0;
  if (version == 0) version = ParseVersionString(GetFileVersionStr());
  return version;
}

int64_t FileSizeByName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QDir dir = info.dir();
  const QFileInfoList matches = dir.entryInfoList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System);
  return matches.isEmpty() ? 0 : matches.first().size();
}

int32_t ProcessorCount() { return std::max(QThread::idealThreadCount(), 1); }

void RunProcess(const QString& commandLine, const QString& folder) {
  QStringList arguments = QProcess::splitCommand(commandLine);
  if (arguments.isEmpty()) return;
  const QString program = arguments.takeFirst();
  QProcess::startDetached(program, arguments, folder);
}
