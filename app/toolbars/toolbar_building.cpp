/*
 * Splits a layout text into names and fills a toolbar container from them in the order of the
 * text. The parser handles quotes, blanks and commas; the placing step puts the prefix before each
 * entry and then makes a separator or looks the item up.
 */
#include "toolbars/toolbar_building.h"

#include "toolbars/toolbar_items.h"

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

}  // namespace

QStringList LayoutEntries(const QString& layout) {
  QStringList entries;
  qsizetype p = 0;
  const qsizetype n = layout.size();
  auto skipBlanks = [&] {
    while (p < n && IsBlank(layout[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    QString entry;
    if (layout[p] == u'"') {
      // A quoted entry; a doubled quote stands for one.
      ++p;
      // Blanks and commas are plain text in here; without a closing quote the entry runs to the
      // end.
      while (p < n) {
        if (layout[p] == u'"') {
          if (p + 1 < n && layout[p + 1] == u'"') {
            entry += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        entry += layout[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && !IsBlank(layout[p]) && layout[p] != u',') ++p;
      entry = layout.mid(start, p - start);
    }
    entries << entry;
    skipBlanks();
    // Commas keep empty entries: a,,b gives three entries, the middle one empty.
    if (p < n && layout[p] == u',') {
      ++p;
      skipBlanks();
      if (p == n) entries << QString();
    }
  }
  return entries;
}

void CreateToolbarItemsFromCommaText(TTBItemContainer& target, const TTBItemContainer& source, const QString& layout,
                                     const QString& prefix) {
  for (const QString& entry : LayoutEntries(layout)) {
    const QString name = prefix + entry;
    QAction* item = nullptr;
    // Neither marker text contains the other, so the order of the two tests does not matter.
    if (name.contains(QLatin1String(kSeparatorMarker)))
      item = NewSeparatorItem(name, false);
    else if (name.contains(QLatin1String(kBlankSeparatorMarker)))
      item = NewSeparatorItem(name, true);
    else
      item = source.Find(name);
    if (item) target.Append(item);
  }
}
