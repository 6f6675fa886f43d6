#include "main/window_placement.h"

#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

// Pixels, or a percentage of total ("50%"); nothing when the value is no such number.
std::optional<int> PlacementValue(const QString& text, int total) {
  const bool percent = text.endsWith(u'%');
  bool ok = false;
  const int n = (percent ? text.chopped(1) : text).toInt(&ok);
  if (!ok) return std::nullopt;
  return percent ? int(int64_t(total) * n / 100) : n;
}

// Left, top, right and bottom as inclusive-exclusive edges, as the clamping rules count them.
struct TEdges {
  int left, top, right, bottom;
};

void KeepOnDesktop(TEdges& r, const QRect& desktop) {
  const int deskRight = desktop.left() + desktop.width(), deskBottom = desktop.top() + desktop.height();
  if (r.left < desktop.left()) {
    r.left = desktop.left();
    r.right = std::max(r.right, r.left + kMinWidth);
  }
  if (r.right > deskRight) {
    r.right = deskRight;
    r.left = std::min(r.left, r.right - kMinWidth);
  }
  if (r.top < desktop.top()) {
    r.top = desktop.top();
    r.bottom = std::max(r.bottom, r.top + kMinHeight);
  }
  if (r.bottom > deskBottom) {
    r.bottom = deskBottom;
    r.top = std::min(r.top, r.bottom - kMinHeight);
  }
}

}  // namespace

bool PlacementBounds(const QString& spec, const QRect& workArea, const QRect& desktop, QRect& bounds) {
  if (spec.compare(QLatin1String("FULL"), Qt::CaseInsensitive) == 0) {
    bounds = workArea;
    return true;
  }
  TEdges r{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
  const QStringList parts = spec.split(u',');
  if (parts.size() == 2) {
    const auto width = PlacementValue(parts[0].trimmed(), workArea.width());
    const auto height = PlacementValue(parts[1].trimmed(), workArea.height());
    if (!width || !height) return false;
    r.left = workArea.left() + (workArea.width() - *width) / 2;
    r.top = workArea.top() + (workArea.height() - *height) / 2;
    r.right = r.left + *width;
    r.bottom = r.top + *height;
  } else if (parts.size() == 4) {
    const auto left = PlacementValue(parts[0].trimmed(), workArea.width());
    const auto top = PlacementValue(parts[1].trimmed(), workArea.height());
    const auto width = PlacementValue(parts[2].trimmed(), workArea.width());
    const auto height = PlacementValue(parts[3].trimmed(), workArea.height());
    if (!left || !top || !width || !height) return false;
    r = {*left, *top, *left + *width, *top + *height};
  }
  KeepOnDesktop(r, desktop);
  bounds = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return true;
}

void SetWindowPlacement(QWidget& window, const QString& spec) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  QRect bounds = window.geometry();
  if (!PlacementBounds(spec, screen->availableGeometry(), screen->virtualGeometry(), bounds)) return;
  window.setGeometry(bounds);
}
