#include "objectmodel/items/set_text.h"

#include "objectmodel/items/item_exceptions.h"

#include <QStringList>

QString SetToText(PTypeInfo elementType, uint32_t value, bool brackets) {
  QStringList names;
  for (int32_t bit = 0; bit < 32; ++bit)
    if (value & (1u << bit)) names.append(EnumName(elementType, bit));
  const QString text = names.join(u',');
  return brackets ? u'[' + text + u']' : text;
}

uint32_t TextToSet(PTypeInfo elementType, const QString& text) {
  uint32_t result = 0;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'[')) ++i;
  while (i < n) {
    const qsizetype start = i;
    while (i < n && text[i] != u' ' && text[i] != u',' && text[i] != u']') ++i;
    const QString name = text.mid(start, i - start);
    while (i < n && (text[i] == u' ' || text[i] == u',' || text[i] == u']')) ++i;
    if (name.isEmpty()) continue;
    const int32_t ordinal = EnumOrdinalOf(elementType, name);
    if (ordinal < 0) throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(name));
    if (ordinal < 32) result |= 1u << ordinal;
  }
  return result;
}
