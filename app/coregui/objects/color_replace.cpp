/*
 * Recolours an SVG by plain text search for the colour's hexadecimal spelling, without parsing the
 * XML. The bytes are rewritten only when a match is found.
 */
#include "coregui/objects/color_replace.h"

#include <QRegularExpression>
#include <QString>

bool ReplaceSvgColor(QByteArray& SvgText, const TColorTriplet& Triplet, uint32_t Colour) {
  const QString pattern = QStringLiteral("#%1%2%3")
                              .arg(Triplet[0], 2, 16, QLatin1Char('0'))
                              .arg(Triplet[1], 2, 16, QLatin1Char('0'))
                              .arg(Triplet[2], 2, 16, QLatin1Char('0'));
  // PlaceholderTriplet gives "#4b6f72", and ignoring case also matches "#4B6F72".
  const QRegularExpression placeholder(pattern, QRegularExpression::CaseInsensitiveOption);
  QString text = QString::fromUtf8(SvgText);
  if (!text.contains(placeholder)) return false;
  // Red lies in the lowest byte, so 0x0000FF is written as "#FF0000".
  const QString colour = QStringLiteral("#%1%2%3")
                             .arg(Colour & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((Colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((Colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                             .toUpper();
  text.replace(placeholder, colour);
  SvgText = text.toUtf8();
  return true;
}
