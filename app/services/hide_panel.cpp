#include "services/hide_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>

#include <algorithm>
#include <array>
#include <numeric>

#include "coregui/uibase/dpi_scaling.h"

namespace {

QColor ButtonShadowColor() { return QPalette().color(QPalette::Disabled, QPalette::ButtonText); }

// From left to right, inclusive of both ends as the panel's rectangles count them.
QRect RectFromEdges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The triangle's corners in the arrow square of size w × h, relative to its top-left.
std::array<QPoint, 3> ArrowCorners(TArrowDirection direction, int w, int h) {
  switch (direction) {
    case adUp:
      return {QPoint(w / 3 - 1, 2 * h / 3 - 1), QPoint(w / 2 - 1, h / 3 - 1), QPoint(2 * w / 3 - 1, 2 * h / 3 - 1)};
    case adDown: return {QPoint(w / 3 - 1, h / 3), QPoint(w / 2 - 1, 2 * h / 3), QPoint(2 * w / 3 - 1, h / 3)};
    case adLeft:
      return {QPoint(2 * w / 3 - 1, h / 3 - 1), QPoint(w / 3 - 1, h / 2 - 1), QPoint(2 * w / 3 - 1, 2 * h / 3 - 1)};
    case adRight: break;
  }
  return {QPoint(w / 3, h / 3 - 1), QPoint(2 * w / 3, h / 2 - 1), QPoint(w / 3, 2 * h / 3 - 1)};
}

Qt::Edge BarEdge(TObjectOrientation orientation, TBarPosition position) {
  if (orientation == ooHorizontal) return position == bpLeftOrTop ? Qt::TopEdge : Qt::BottomEdge;
  return position == bpLeftOrTop ? Qt::LeftEdge : Qt::RightEdge;
}

TArrowDirection BarArrow(TObjectOrientation orientation, TBarPosition position, bool minimized) {
  const bool turned = (position == bpRightOrBottom) != minimized;
  if (orientation == ooHorizontal) return turned ? adUp : adDown;
  return turned ? adLeft : adRight;
}

}  // namespace

TButtonPanel::TButtonPanel(QWidget* parent)
    : QWidget(parent),
      FBarColor(ButtonShadowColor()),
      FArrowColor(Qt::black),
      FColor(palette().color(QPalette::Button)) {}

void TButtonPanel::SetShowBar(bool value) {
  if (FShowBar == value) return;
  FShowBar = value;
  update();
}

void TButtonPanel::SetBarColor(const QColor& value) {
  if (FBarColor == value) return;
  FBarColor = value;
  update();
}

void TButtonPanel::SetArrowDirection(TArrowDirection value) {
  if (FArrowDirection == value) return;
  FArrowDirection = value;
  update();
}

void TButtonPanel::SetColor(const QColor& value) {
  FColor = value;
  update();
}

void TButtonPanel::SetAlign(Qt::Edge value) {
  FAlign = value;
  update();
}

QRect TButtonPanel::ArrowSquare() const {
  if (AlongSide()) return RectFromEdges(0, 0, width(), width());
  return RectFromEdges(width() - height(), 0, width(), height());
}

void TButtonPanel::Draw(QPainter& painter) const {
  const int v = ScaleForDpi(3);
  painter.fillRect(rect(), FColor);
  const QRect arrow = ArrowSquare();
  const QRect grip = AlongSide() ? RectFromEdges(0, width() - v - 1, width(), height())
                                 : RectFromEdges(0, 0, width() - height() + v - 1, height());
  std::array<QPoint, 3> corners = ArrowCorners(FArrowDirection, arrow.width(), arrow.height());
  for (QPoint& corner : corners) corner += arrow.topLeft();
  painter.setPen(FArrowColor);
  painter.setBrush(FArrowColor);
  painter.drawPolygon(corners.data(), int(corners.size()));
  if (FShowBar) {
    const QRect shrunk = grip.adjusted(v, v, -v, -v);
    if (shrunk.isValid()) painter.fillRect(shrunk, FBarColor);
  }
}

void TButtonPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter);
}

void TButtonPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (AlongSide() ? at.y() <= width() : at.x() >= width() - height()) DoBtnClick();
}

void TButtonPanel::DoBtnClick() {
  if (OnBtnClick) OnBtnClick(this);
}

void TButtonPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    FArrowColor = isEnabled() ? QColor(Qt::black) : ButtonShadowColor();
    update();
  }
  QWidget::changeEvent(event);
}

THidePanel::THidePanel(QWidget* parent) : QWidget(parent), FTopPanel(new TButtonPanel(this)) {
  FTopPanel->resize(FMinSize, FMinSize);
  FTopPanel->OnBtnClick = [this](TButtonPanel*) { SetMinimized(!FMinimized); };
  UpdateBar();
  ApplySize(FOldSize);
}

void THidePanel::SetMinimized(bool value) {
  if (FMinimized == value) return;
  if (value) {
    FOldSize = MaximizedSize();  // what the user gave it in the splitter
    FMinimized = true;
    SetFixedSize(FoldedSize());
    ApplySize(FoldedSize());
  } else {
    FMinimized = false;
    ClearSizeLimits();
    ApplySize(FOldSize);
  }
  UpdateArrow();
  if (value)
    DoMinimize();
  else
    DoMaximize();
}

void THidePanel::SetMinimizedSize(int32_t value) {
  FMinSize = value;
  UpdateBar();
  if (!FMinimized) return;
  SetFixedSize(FoldedSize());
  ApplySize(FoldedSize());
}

int32_t THidePanel::MaximizedSize() const { return FMinimized || !isVisible() ? FOldSize : CurrentSize(); }

void THidePanel::SetMaximizedSize(int32_t value) {
  FOldSize = value;
  if (!FMinimized) ApplySize(value);
}

void THidePanel::SetAllowSizing(bool value) {
  FAllowSizing = value;
  FTopPanel->setEnabled(value);
}

void THidePanel::SetOrientation(TObjectOrientation value) {
  FOrientation = value;
  UpdateBar();
}

void THidePanel::SetBarPosition(TBarPosition value) {
  FBarPosition = value;
  UpdateBar();
}

void THidePanel::DoMinimize() {
  if (OnMinimize) OnMinimize(this);
}

void THidePanel::DoMaximize() {
  if (OnMaximize) OnMaximize(this);
}

void THidePanel::UpdateArrow() { FTopPanel->SetArrowDirection(BarArrow(FOrientation, FBarPosition, FMinimized)); }

// The bar lies inside the frame along its edge; the contents get the rest.
void THidePanel::UpdateBar() {
  const Qt::Edge edge = BarEdge(FOrientation, FBarPosition);
  FTopPanel->SetAlign(edge);
  const QRect inside = rect().adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth);
  QMargins margins(kBevelWidth, kBevelWidth, kBevelWidth, kBevelWidth);
  switch (edge) {
    case Qt::LeftEdge:
      FTopPanel->setGeometry(inside.left(), inside.top(), FMinSize, inside.height());
      margins.setLeft(kBevelWidth + FMinSize);
      break;
    case Qt::RightEdge:
      FTopPanel->setGeometry(inside.right() + 1 - FMinSize, inside.top(), FMinSize, inside.height());
      margins.setRight(kBevelWidth + FMinSize);
      break;
    case Qt::TopEdge:
      FTopPanel->setGeometry(inside.left(), inside.top(), inside.width(), FMinSize);
      margins.setTop(kBevelWidth + FMinSize);
      break;
    case Qt::BottomEdge:
      FTopPanel->setGeometry(inside.left(), inside.bottom() + 1 - FMinSize, inside.width(), FMinSize);
      margins.setBottom(kBevelWidth + FMinSize);
      break;
  }
  setContentsMargins(margins);
  UpdateArrow();
}

void THidePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateBar();
}

void THidePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colors = palette();
  for (int i = 0; i < kBevelWidth; ++i) {
    const QRect frame = rect().adjusted(i, i, -i - 1, -i - 1);
    painter.setPen(colors.color(QPalette::Light));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
  }
}

void THidePanel::SetFixedSize(int32_t size) {
  if (FOrientation == ooVertical)
    setFixedWidth(size);
  else
    setFixedHeight(size);
}

void THidePanel::ClearSizeLimits() {
  if (FOrientation == ooVertical) {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void THidePanel::ApplySize(int32_t size) {
  if (FOrientation == ooVertical)
    resize(size, height());
  else
    resize(width(), size);
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  const int index = splitter ? splitter->indexOf(this) : -1;
  if (index < 0) return;
  // A splitter keeps a slot's size whatever the widget's limits, which would leave a band beside
  // the bar: the slot takes the size, the next one what it gives up or gains.
  QList<int> sizes = splitter->sizes();
  if (sizes[index] == size) return;
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  const int next = (index + 1) % int(sizes.size());
  for (int i = 0; i < sizes.size(); ++i) sizes[i] = i == index ? size : std::max(sizes[i], 1);
  if (next != index) sizes[next] = std::max(total - size, 1);
  splitter->setSizes(sizes);
}
