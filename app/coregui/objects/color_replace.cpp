#include "coregui/objects/color_replace.h"

#include <QRegularExpression>
#include <QString>

int FindRGB(const QByteArray& Stream, const TColorTriplet& Triplet, int Start) {
  for (qsizetype i = qMax(Start, 0); i + 3 <= Stream.size(); ++i)
    if (uint8_t(Stream[i]) == Triplet[0] && uint8_t(Stream[i + 1]) == Triplet[1] &&
        uint8_t(Stream[i + 2]) == Triplet[2])
      return int(i);
  return -1;
}

void WriteRGB(QByteArray& Stream, int Position, uint32_t Colour) {
  if (Position < 0 || Position + 3 > Stream.size()) return;
  for (int i = 0; i < 3; ++i) Stream[Position + i] = char((Colour >> (8 * i)) & 0xFF);
}

bool ReplaceColor(QByteArray& Stream, const TColorTriplet& Triplet, uint32_t Colour) {
  bool replaced = false;
  for (int at = FindRGB(Stream, Triplet, 0); at >= 0; at = FindRGB(Stream, Triplet, at + 1)) {
    WriteRGB(Stream, at, Colour);
    replaced = true;
  }
  return replaced;
}

bool ReplaceSvgColor(QByteArray& SvgText, const TColorTriplet& Triplet, uint32_t Colour) {
  const QString pattern = QStringLiteral("#%1%2%3")
                              .arg(Triplet[0], 2, 16, QLatin1Char('0'))
                              .arg(Triplet[1], 2, 16, QLatin1Char('0'))
                              .arg(Triplet[2], 2, 16, QLatin1Char('0'));
  const QRegularExpression placeholder(pattern, QRegularExpression::CaseInsensitiveOption);
  QString text = QString::fromUtf8(SvgText);
  if (!text.contains(placeholder)) return false;
  const QString colour = QStringLiteral("#%1%2%3")
                             .arg(Colour & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((Colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((Colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                             .toUpper();
  text.replace(placeholder, colour);
  SvgText = text.toUtf8();
  return true;
}
