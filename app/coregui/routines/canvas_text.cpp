/*
 * Measures text in a font or in a painter's font, and derives column widths, shortened texts and
 * check box sizes from it. The painter measurements all rest on MetricsOf, so truncation and
 * column widths agree with the plain text widths. Only GetMonospaceFontName keeps state between
 * calls.
 */
#include "coregui/routines/canvas_text.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "core/routines/string_routines.h"

namespace {

// QPainter::fontMetrics needs an active painter; otherwise the font alone is measured.
QFontMetrics MetricsOf(const QPainter& canvas) {
  return canvas.isActive() ? canvas.fontMetrics() : QFontMetrics(canvas.font());
}

// Qt's fixed-pitch flag does not hold for every family a machine lists (aliases such as "Courier"
// for Nimbus Mono PS); equal advances of a narrow and a wide letter are what columns need.
bool HasEvenAdvances(const QString& family) {
  const QFontMetrics metrics{QFont(family)};
  return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

}  // namespace

int32_t ScalePixelsForDpi(int32_t N) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the factor is 1 and N comes back unchanged.
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  // The resolution is rounded before it is applied. At 120 dots per inch, 16 becomes 20, and 5
  // becomes 6.25 and then 6.
  return static_cast<int32_t>(std::lround(N * std::lround(dpi) / 96.0));
}

void AutoSizeCheckBox(QCheckBox* CheckBox) {
  if (!CheckBox) return;
  // Caption width plus 16 pixels, scaled (24 at 144 dots per inch); the height is kept.
  CheckBox->resize(TextWidthInFont(CheckBox->text(), CheckBox->font()) + ScalePixelsForDpi(16), CheckBox->height());
}

void SetCheckedSilently(QCheckBox* CheckBox, bool Checked) {
  if (!CheckBox) return;
  // Blocks every signal of the box, not just the click ones, until the function returns; the
  // former blocking state then comes back.
  const QSignalBlocker blocker(CheckBox);
  CheckBox->setChecked(Checked);
}

int32_t TextWidthInFont(const QString& Text, const QFont& Font) { return QFontMetrics(Font).horizontalAdvance(Text); }

int32_t CanvasTextWidthW(const QPainter& Canvas, const QString& Text) {
  return MetricsOf(Canvas).horizontalAdvance(Text);
}

int32_t CanvasTextHeightW(const QPainter& Canvas, const QString& Text) {
  return CanvasTextExtentW(Canvas, Text).height();
}

QSize CanvasTextExtentW(const QPainter& Canvas, const QString& Text) {
  const QFontMetrics metrics = MetricsOf(Canvas);
  // The height is the font's and does not depend on Text, so an empty string has it too.
  return QSize(metrics.horizontalAdvance(Text), metrics.height());
}

QString TruncateToTextWidth(const QPainter& Canvas, const QString& Text, int32_t Width) {
  QString result = Text;
  // Each pass shortens the previous result, not the original text. The empty check ends the loop
  // when nothing fits, for instance with a negative Width.
  while (!result.isEmpty() && CanvasTextWidthW(Canvas, result) > Width)
    result = TruncateWithEllipsis(result, static_cast<int32_t>(result.size() - 1));
  return result;
}

void CanvasTextOutW(QPainter& Canvas, int32_t X, int32_t Y, const QString& Text) {
  // drawText places the baseline, so the ascent is added: Y 100 with an ascent of 12 draws at 112.
  Canvas.drawText(X, Y + Canvas.fontMetrics().ascent(), Text);
}

void CanvasTextWidths(const QPainter& Canvas, const QStringList& Strings, QList<int32_t>& Widths, int32_t Margin) {
  Widths.clear();
  // Margin counts on both sides: a text 40 wide with Margin 3 gives 46.
  for (const QString& s : Strings) Widths.append(CanvasTextWidthW(Canvas, s) + 2 * Margin);
}

void CanvasColumnWidths(const QPainter& Canvas, const TWideStringDynArray2D& Table, QList<int32_t>& Widths,
                        int32_t Margin) {
  // Rows may differ in length, so a first pass finds the longest and sizes the list before the
  // second fills it; an empty table gives an empty list. A column whose texts measure 30 and 40
  // gets 44 with Margin 2.
  qsizetype columns = 0;
  for (const QStringList& row : Table) columns = std::max(columns, row.size());
  Widths = QList<int32_t>(columns, 0);
  for (const QStringList& row : Table)
    for (qsizetype c = 0; c < row.size(); ++c)
      Widths[c] = std::max(Widths[c], CanvasTextWidthW(Canvas, row[c]) + 2 * Margin);
}

QString GetMonospaceFontName() {
  static QString found;  // kept once found; searched again while nothing is installed
  if (!found.isEmpty()) return found;
  // The named fonts seldom exist on Linux; the system's fixed font, as the family it resolves
  // to (such as "DejaVu Sans Mono" for "monospace"), comes last.
  const QStringList candidates = {QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"),
                                  QStringLiteral("Courier"),
                                  QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()};
  const QStringList families = QFontDatabase::families();
  for (const QString& candidate : candidates) {
    // The family must be installed before its advances are compared, because QFont silently
    // substitutes another font for a missing one, and that font would be measured instead.
    if (families.contains(candidate, Qt::CaseInsensitive) && HasEvenAdvances(candidate)) {
      found = candidate;
      break;
    }
  }
  return found;
}
