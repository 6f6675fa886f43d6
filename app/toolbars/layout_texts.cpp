/*
 * Functions that compare and tidy layout texts. They split a text with LayoutEntries, work on the
 * entries and, where a text is wanted, join them with LayoutCommaText, so that quoting comes out
 * uniform.
 */
#include "toolbars/layout_texts.h"

#include "toolbars/toolbar_building.h"

namespace {

bool IsSeparatorEntry(const QString& entry) {
  return entry.startsWith(QLatin1String(kSeparatorMarker)) || entry.startsWith(QLatin1String(kBlankSeparatorMarker));
}

bool NeedsQuotes(const QString& entry) {
  if (entry.isEmpty()) return true;
  // Control characters count as blanks here, since everything up to the space is caught.
  for (const QChar c : entry)
    if (c.unicode() <= u' ' || c == u',' || c == u'"') return true;
  return false;
}

}  // namespace

// The entry a "b" is written as "a ""b""", while an entry without special characters stays bare.
QString LayoutCommaText(const QStringList& entries) {
  QStringList written;
  written.reserve(entries.size());
  for (const QString& entry : entries)
    written << (NeedsQuotes(entry) ? u'"' + QString(entry).replace(u'"', QStringLiteral("\"\"")) + u'"' : entry);
  return written.join(u',');
}

QString NormalizeSeparators(const QString& layout) {
  QStringList entries = LayoutEntries(layout);
  for (QString& entry : entries) {
    // The blank marker is tested first, so an entry that begins with both markers becomes a blank
    // separator.
    if (entry.startsWith(QLatin1String(kBlankSeparatorMarker)))
      entry = QLatin1String(kBlankSeparatorMarker);
    else if (entry.startsWith(QLatin1String(kSeparatorMarker)))
      entry = QLatin1String(kSeparatorMarker);
  }
  return LayoutCommaText(entries);
}

bool SameLayout(const QString& a, const QString& b) {
  return NormalizeSeparators(a).compare(NormalizeSeparators(b), Qt::CaseInsensitive) == 0;
}

bool IsLayoutEmpty(const QString& layout) {
  for (const QString& entry : LayoutEntries(layout))
    if (!IsSeparatorEntry(entry)) return false;
  return true;
}

QString TrimSeparators(const QString& layout) {
  if (layout.isEmpty()) return QString();
  QStringList entries = LayoutEntries(layout);
  while (!entries.isEmpty() && IsSeparatorEntry(entries.last())) entries.removeLast();
  while (!entries.isEmpty() && IsSeparatorEntry(entries.first())) entries.removeFirst();
  // Going backwards keeps the indexes still to be visited valid after a removal. In A, S1, S2, B
  // the entry S1 goes at i = 1 and S2 stays.
  for (qsizetype i = entries.size() - 2; i >= 1; --i)
    if (IsSeparatorEntry(entries[i]) && IsSeparatorEntry(entries[i + 1])) entries.removeAt(i);
  return LayoutCommaText(entries);
}
