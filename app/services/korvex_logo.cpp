#include "services/korvex_logo.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/link_opening.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static QImage KorvexLogoPicture(int32_t height) {
  static const bool registered = [] {
    Q_INIT_RESOURCE(korvex_logo);
    return true;
  }();
  (void)registered;
  return QImage(QStringLiteral(":/QRV_KORVEXLOGO%1").arg(height));
}

namespace {
constexpr int32_t kLogoPictureHeights[] = {16, 24, 32, 40, 48, 56, 96};
constexpr int32_t kLargestLogoPicture = 96;

int32_t FittingLogoHeight(int32_t value) {
  if (value > kLargestLogoPicture) return value / 8 * 8;
  int32_t height = 0;
  for (const int32_t candidate : kLogoPictureHeights)
    if (candidate <= value) height = candidate;
  return height;
}
}  // namespace

TKorvexLogo::TKorvexLogo(QWidget* parent) : QWidget(parent), FURLWebsite(UIString(KXID_WEB_ADDRESS)) {
  setCursor(Qt::PointingHandCursor);
  setToolTip(FormatText(UIString(KXID_VISIT_THE_WEB_SITE), {RemoveURLScheme(FURLWebsite)}));
  setAutoFillBackground(false);
}

void TKorvexLogo::SetLogoHeight(int32_t value) {
  const int32_t height = FittingLogoHeight(value);
  if (height == FLogoHeight) return;
  FLogo = height == 0 ? QImage() : KorvexLogoPicture(std::min(height, kLargestLogoPicture));
  FLogoHeight = height;
  setMinimumHeight(height);  // the toolbar row keeps room for the picture
  FLogoWidth = FLogo.isNull() ? 0 : int32_t(std::lround(double(height) / FLogo.height() * FLogo.width()));
  setMinimumWidth(0);  // cleared first, so that a smaller logo lets the control shrink
  setMinimumWidth(FLogoWidth + 4);
  update();
}

void TKorvexLogo::resizeEvent(QResizeEvent* event) {
  setMinimumWidth(0);
  setMinimumWidth(FLogoWidth + 4);
  QWidget::resizeEvent(event);
}

void TKorvexLogo::paintEvent(QPaintEvent* /*event*/) {
  if (FLogo.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(FLogoMargin, FLogoMargin + 1, FLogoWidth, FLogoHeight), FLogo);
}

void TKorvexLogo::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OpenURL(FURLWebsite);
}
