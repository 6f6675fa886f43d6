/*
 * Derives the frame length, formats the frame settings and converts them to and from a packed
 * 18-byte block. Both byte functions must agree on the offsets; reading replaces out-of-range
 * values and derives the length again instead of taking the stored one.
 */
#include "decoders/analyzers/serial_analyzer_settings.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

void TSerialAnalyzerSettings1::RecomputeLength() {
  // 8N1 gives 9 and 7E2 gives 10; the start bit is not counted.
  Length = static_cast<int8_t>(DataBits + StopBits + (Parity != 0 ? 1 : 0));
}

QString TSerialAnalyzerSettings1::FrameFormatText() const {
  static const char kParityLetters[] = "NOEMS";
  const QChar parity = Parity < 5 ? QChar::fromLatin1(kParityLetters[Parity]) : QChar(u'x');
  return QString::number(DataBits) + parity + QString::number(StopBits);
}

QByteArray SerialAnalyzerSettingsBytes(const TSerialAnalyzerSettings1& settings) {
  QByteArray bytes(kSerialAnalyzerSettingsSize, '\0');
  char* p = bytes.data();
  qToLittleEndian<int32_t>(settings.BitRate, p);
  p[4] = static_cast<char>(settings.DataBits);
  p[5] = static_cast<char>(settings.Parity);
  p[6] = static_cast<char>(settings.StopBits);
  p[7] = static_cast<char>(settings.Length);
  p[8] = static_cast<char>(settings.SignalType);
  // Offset 9 is unaligned for a double, so the value goes through qToLittleEndian rather than a
  // cast pointer.
  qToLittleEndian<double>(settings.MidLevel, p + 9);
  p[17] = settings.AutoMidLevel ? 1 : 0;
  return bytes;
}

TSerialAnalyzerSettings1 SerialAnalyzerSettingsFromBytes(const QByteArray& bytes) {
  TSerialAnalyzerSettings1 settings;
  // A short block gives the defaults as a whole; bytes past the first 18 are ignored.
  if (bytes.size() < kSerialAnalyzerSettingsSize) return settings;
  const TSerialAnalyzerSettings1 defaults;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const int32_t bitRate = qFromLittleEndian<int32_t>(p);
  settings.BitRate = bitRate >= 1 || bitRate == -1 ? bitRate : defaults.BitRate;
  settings.DataBits = p[4] >= 5 && p[4] <= 8 ? p[4] : defaults.DataBits;
  settings.Parity = p[5] <= 4 ? p[5] : defaults.Parity;
  settings.StopBits = p[6] == 1 || p[6] == 2 ? p[6] : defaults.StopBits;
  settings.SignalType = p[8] <= 1 ? static_cast<TSerialAnalyzerSignalType>(p[8]) : defaults.SignalType;
  const double midLevel = qFromLittleEndian<double>(p + 9);
  settings.MidLevel = std::isfinite(midLevel) ? midLevel : defaults.MidLevel;
  settings.AutoMidLevel = p[17] != 0;
  settings.RecomputeLength();
  return settings;
}

int32_t SerialBitRateFromText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // The conversion fails on text such as "9600 baud" and on overflow; 0 converts but is refused
  // here.
  return ok && value >= 1 ? value : -1;
}
