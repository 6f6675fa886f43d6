/*
 * Fills the "%s" fields from left to right, searching only behind the last one filled, so a "%s"
 * inside an argument stays as text; surplus arguments are dropped and fields without an argument
 * remain.
 */
#include "sinks/datafiles/id_texts.h"

#include "core/resources/kx_strings.h"

QString FormatIDText(uint32_t id, const QStringList& arguments) {
  const QString text = UIString(id);
  QString out;
  qsizetype from = 0;
  for (const QString& argument : arguments) {
    const qsizetype at = text.indexOf(QLatin1String("%s"), from);
    if (at < 0) break;
    out += text.mid(from, at - from) + argument;
    from = at + 2;
  }
  return out + text.mid(from);
}
