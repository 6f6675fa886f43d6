/*
 * Arranges toolbars in rows inside a dock widget. Each toolbar brings its row number and wished
 * position; LayOut groups the shown ones by row, shares out the width, places them and reports a
 * changed total height. Resizing, child changes and layout requests lead to LayOut, which does
 * nothing while an update count is open. The dock also paints its side lines and opens a context
 * menu that remembers which dock it came from.
 */
#include "toolbars/toolbar_dock.h"

#include "toolbars/kx_toolbar.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr const char* kPopupComponent = "PopupComponent";

// A row narrower than its toolbars: the widest give up room first, down to a common width, but
// none below its minimum (a toolbar shows what it cannot hold behind its extension button).
void ShareRowWidth(std::vector<int32_t>& widths, const std::vector<int32_t>& minimums, int32_t rowWidth) {
  // The row's width if no toolbar were wider than cap, minimums respected; summed in 64 bits so
  // that large widths cannot overflow.
  const auto total = [&](int32_t cap) {
    int64_t sum = 0;
    for (size_t i = 0; i < widths.size(); ++i) sum += std::max(minimums[i], std::min(widths[i], cap));
    return sum;
  };
  if (widths.empty() || total(INT32_MAX) <= rowWidth) return;
  // Widths 300, 200 and 100 with minimums of 50 in a row of 450 give a cap of 175, so 175, 175 and
  // 100. If not even the minimums fit, the cap ends at 0 and each toolbar gets its minimum.
  int32_t low = 0, high = *std::max_element(widths.begin(), widths.end());
  while (low < high) {  // the largest cap that fits
    // Rounded up, because with high one above low a cap equal to low would repeat forever.
    const int32_t cap = low + (high - low + 1) / 2;
    if (total(cap) <= rowWidth)
      low = cap;
    else
      high = cap - 1;
  }
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(minimums[i], std::min(widths[i], low));
}

}  // namespace

TSpTBXDock::TSpTBXDock(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

QList<TKxSpTBXToolbar*> TSpTBXDock::Toolbars() const {
  return findChildren<TKxSpTBXToolbar*>(Qt::FindDirectChildrenOnly);
}

// Tests isHidden rather than visibility, so toolbars count even while the dock itself is not on
// screen yet.
QList<TKxSpTBXToolbar*> TSpTBXDock::ShownToolbars() const {
  QList<TKxSpTBXToolbar*> shown;
  for (TKxSpTBXToolbar* bar : Toolbars())
    if (!bar->isHidden()) shown << bar;
  return shown;
}

int32_t TSpTBXDock::RowsHeight() const {
  // Rows in order; a row number may be far above the count of rows.
  std::map<int32_t, int32_t> heights;
  for (TKxSpTBXToolbar* bar : ShownToolbars())
    heights[bar->DockRow()] = std::max(heights[bar->DockRow()], bar->sizeHint().height());
  int32_t sum = 0;
  for (const auto& [row, height] : heights) sum += height;
  return sum;
}

QSize TSpTBXDock::sizeHint() const { return {QWidget::sizeHint().width(), RowsHeight()}; }

void TSpTBXDock::SetBoundLines(bool value) {
  FBoundLines = value;
  update();
}

void TSpTBXDock::SetColor(const QColor& color) {
  if (!color.isValid()) return;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, color);
  setPalette(palette);
  setAutoFillBackground(true);
}

void TSpTBXDock::BeginUpdate() { ++FUpdateCount; }

// Calls nest: only the one that brings the count to 0 lays out, and a surplus call does nothing.
void TSpTBXDock::EndUpdate() {
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  LayOut();
}

void TSpTBXDock::LayOut() {
  if (FUpdateCount > 0) return;
  std::map<int32_t, QList<TKxSpTBXToolbar*>> rows;
  for (TKxSpTBXToolbar* bar : ShownToolbars()) rows[bar->DockRow()] << bar;
  const int32_t width = this->width();
  int32_t top = 0;
  for (auto& [row, bars] : rows) {
    // Stable, so toolbars with equal positions keep their child order.
    std::stable_sort(bars.begin(), bars.end(),
                     [](TKxSpTBXToolbar* a, TKxSpTBXToolbar* b) { return a->DockPos() < b->DockPos(); });
    std::vector<int32_t> left(size_t(bars.size())), widths(size_t(bars.size())), minimums(size_t(bars.size()));
    int32_t rowHeight = 0, end = 0;
    for (qsizetype i = 0; i < bars.size(); ++i) {
      const QSize hint = bars[i]->sizeHint();
      widths[size_t(i)] = hint.width();
      // Capped at the hint, so sharing can never make a toolbar wider than it asked for.
      minimums[size_t(i)] = std::min(hint.width(), bars[i]->minimumSizeHint().width());
      rowHeight = std::max(rowHeight, hint.height());
    }
    ShareRowWidth(widths, minimums, width);
    for (qsizetype i = 0; i < bars.size(); ++i) {
      left[size_t(i)] = std::max(bars[i]->DockPos(), end);
      end = left[size_t(i)] + widths[size_t(i)];
    }
    // Toolbars beyond the right edge move left, pushing their left neighbours.
    int32_t limit = width;
    // In a dock of 300, toolbars 120 and 150 wide that want 50 and 200 first get those places;
    // then the right one moves to 150 and pushes the left one to 30.
    for (qsizetype i = bars.size() - 1; i >= 0; --i) {
      left[size_t(i)] = std::max(0, std::min(left[size_t(i)], limit - widths[size_t(i)]));
      limit = left[size_t(i)];
    }
    // Where not even the minimums fit, the row runs past the right edge rather than overlap.
    for (qsizetype i = 1; i < bars.size(); ++i)
      left[size_t(i)] = std::max(left[size_t(i)], left[size_t(i - 1)] + widths[size_t(i - 1)]);
    for (qsizetype i = 0; i < bars.size(); ++i)
      bars[i]->setGeometry(left[size_t(i)], top, widths[size_t(i)], rowHeight);
    top += rowHeight;
  }
  // Only a new total height is announced. It is stored before the callback, so a layout started
  // from there with the same height ends here.
  if (top == FLaidOutHeight) return;
  FLaidOutHeight = top;
  updateGeometry();
  if (OnRowsHeightChanged) OnRowsHeightChanged(this);
}

bool TSpTBXDock::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
      LayOut();
      updateGeometry();
      break;
    default: break;
  }
  return QWidget::event(event);
}

void TSpTBXDock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TSpTBXDock::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!FBoundLines) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, 0, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void TSpTBXDock::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu && !FPopupMenu->actions().isEmpty()) {
    // Set before the menu opens, as popup returns at once and the menu's actions ask for the dock
    // later.
    FPopupMenu->setProperty(kPopupComponent, QVariant::fromValue(static_cast<QObject*>(this)));
    FPopupMenu->popup(event->globalPos());
  }
  event->accept();
}

// Gives null for a menu that no dock has opened.
QObject* TSpTBXDock::PopupComponent(const QMenu& menu) { return menu.property(kPopupComponent).value<QObject*>(); }

void BeginDockUpdate(TSpTBXDock& dock) {
  dock.BeginUpdate();
  for (TKxSpTBXToolbar* bar : dock.Toolbars()) bar->BeginUpdate();
}

void EndDockUpdate(TSpTBXDock& dock) {
  // The toolbars finish while the dock is still held, so it lays out after all of them have ended
  // their updates.
  for (TKxSpTBXToolbar* bar : dock.Toolbars()) bar->EndUpdate();
  dock.EndUpdate();
}
