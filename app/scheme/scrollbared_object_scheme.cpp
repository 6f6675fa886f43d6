#include "scheme/scrollbared_object_scheme.h"

#include "coregui/uibase/dpi_scaling.h"
#include "scheme/object_scheme.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Keeps a flag set for a scope, also when it is left by an exception.
class TSchemeScrollGuard {
 public:
  explicit TSchemeScrollGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TSchemeScrollGuard() { FFlag = false; }
  TSchemeScrollGuard(const TSchemeScrollGuard&) = delete;
  TSchemeScrollGuard& operator=(const TSchemeScrollGuard&) = delete;

 private:
  bool& FFlag;
};

void SetSchemeBarRange(QScrollBar& bar, int32_t maximum, int32_t position, int32_t page) {
  if (maximum < bar.pageStep()) bar.setPageStep(std::min(page, bar.maximum()));
  bar.setRange(0, maximum);
  bar.setValue(position);
  bar.setPageStep(page);
}

}  // namespace

TScrollbaredObjectScheme::TScrollbaredObjectScheme(QWidget* parent) : QWidget(parent) {
  FScheme = new TObjectScheme(this);
  FScheme->setObjectName(QStringLiteral("FScheme"));
  FScheme->OnSchemeOriginChanged = [this](TObjectScheme*) { UpdateScrollBars(); };
  FScheme->OnSchemeRectChanged = [this](TObjectScheme*) { SchemeRectChanged(); };
  FScrollbarHorizontal = new QScrollBar(Qt::Horizontal, this);
  FScrollbarVertical = new QScrollBar(Qt::Vertical, this);
  FScrollbarHorizontal->setFixedHeight(ScaleForDpi(13));
  FScrollbarVertical->setFixedWidth(ScaleForDpi(13));
  for (QScrollBar* bar : {FScrollbarHorizontal, FScrollbarVertical}) {
    connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollBarChange(); });
    bar->installEventFilter(this);
  }
  UpdateScrollBars();
}

void TScrollbaredObjectScheme::UpdateScrollBars() {
  if (FScrollbarScrolling) return;
  const TSchemeScrollGuard guard(FScrollbarScrolling);
  const QRect scheme = FScheme->SchemeRect();
  const int32_t w = width(), h = height(), rr = scheme.width(), rb = scheme.height();
  QPoint origin;
  bool horizontal = false, vertical = false;
  int32_t schemeWidth = w, schemeHeight = h;
  // The scheme's new size can clamp its origin, which may take a bar away: a second pass follows.
  for (int pass = 0; pass < 2; ++pass) {
    origin = FScheme->SchemeOrigin();
    horizontal = origin.x() != 0 || rr > w;
    vertical = origin.y() != 0 || rb > h;
    if (horizontal && !vertical) vertical = rb > h - FScrollbarHorizontal->height();
    if (vertical && !horizontal) horizontal = rr > w - FScrollbarVertical->width();
    schemeWidth = std::max(w - (vertical ? FScrollbarVertical->width() : 0), 0);
    schemeHeight = std::max(h - (horizontal ? FScrollbarHorizontal->height() : 0), 0);
    FScheme->setGeometry(0, 0, schemeWidth, schemeHeight);
    FScheme->CheckSchemeOrigin();
    if (FScheme->SchemeOrigin() == origin) break;
  }
  FScrollbarHorizontal->setVisible(horizontal);
  FScrollbarVertical->setVisible(vertical);
  if (horizontal) {
    FScrollbarHorizontal->setGeometry(0, h - FScrollbarHorizontal->height(), schemeWidth,
                                      FScrollbarHorizontal->height());
    SetSchemeBarRange(*FScrollbarHorizontal, std::max(rr, FScheme->width() - origin.x()), -origin.x(),
                      FScheme->width());
  }
  if (vertical) {
    FScrollbarVertical->setGeometry(w - FScrollbarVertical->width(), 0, FScrollbarVertical->width(), schemeHeight);
    SetSchemeBarRange(*FScrollbarVertical, std::max(rb, FScheme->height() - origin.y()), -origin.y(),
                      FScheme->height());
  }
}

void TScrollbaredObjectScheme::SchemeRectChanged() {
  const QPoint origin = FScheme->SchemeOrigin();
  const QRect scheme = FScheme->SchemeRect();
  const int32_t keep = ScaleForDpi(30);
  if (scheme.width() + origin.x() - keep < 0 || scheme.height() + origin.y() - keep < 0)
    FScheme->SetSchemeOrigin(origin);
  UpdateScrollBars();
}

void TScrollbaredObjectScheme::ScrollBarChange() {
  if (FScrollbarScrolling) return;
  const TSchemeScrollGuard guard(FScrollbarScrolling);
  FScheme->SetSchemeOrigin(QPoint(-FScrollbarHorizontal->value(), -FScrollbarVertical->value()));
}

void TScrollbaredObjectScheme::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateScrollBars();
}

bool TScrollbaredObjectScheme::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || (watched != FScrollbarHorizontal && watched != FScrollbarVertical))
    return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  // Over the horizontal bar the scheme scrolls sideways.
  Qt::KeyboardModifiers modifiers = wheel->modifiers();
  if (watched == FScrollbarHorizontal)
    modifiers |= Qt::ShiftModifier;
  else
    modifiers &= ~Qt::ShiftModifier;
  return FScheme->SchemeWheel(
      QPoint(0, wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x()), modifiers);
}
