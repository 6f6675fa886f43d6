/*
 * Fills placeholders in message texts in one pass from left to right, and looks up interface texts
 * with a fallback.
 */
#include "objectmodel/values/text_format.h"

#include "core/resources/kx_strings.h"

QString FormatText(const QString& format, const QVariantList& args) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const QChar field = format[i + 1];
    if (field == u'%') {
      out += u'%';
      ++i;
    } else if ((field == u's' || field == u'd' || field == u'c') && next < args.size()) {
      const QVariant& arg = args[next++];
      out += field == u'd' ? QString::number(arg.toLongLong()) : arg.toString();
      ++i;
    } else {
      // Copies the % alone; the character after it is handled as plain text in the next round.
      out += c;
    }
  }
  return out;
}

QString TextOrDefault(uint32_t id, const QString& fallback) {
  const QString text = UIString(id);
  return text.isEmpty() ? fallback : text;
}
