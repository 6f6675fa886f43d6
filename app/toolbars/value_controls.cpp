/*
 * A value kept within a range is changed by dragging, by the wheel or by code, and drawn as a
 * round knob with a hint above it. Mouse handlers and callers alike go through SetValue, which
 * clamps, stores, and calls the virtual ValueChanged; the knob's override shows the hint first and
 * then lets the base class call OnValueChanged. The manipulating flag, set around mouse input,
 * lets the knob tell a user's change from one made by code.
 */
#include "toolbars/value_controls.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A drag of 100 pixels covers a range of 0 to 1.
constexpr double kValuePerDraggedPixel = 0.01;
// A usual wheel notch reports 120, so it moves the value by 120 / 6000 = 0.02.
constexpr double kWheelDeltaPerValue = 6000;
constexpr int kHintMaxWidth = 200;
constexpr int kHintGapAboveKnob = 5;

// Where a knob pointer of this share of the range points, in degrees clockwise from straight
// down; an empty range points at the minimum.
double KnobAngle(double value, double minValue, double maxValue) {
  const double span = maxValue - minValue;
  const double share = span > 0 ? (value - minValue) / span : 0;
  // The ends lie at 45 and 315 degrees; a value halfway gives 0.5 * 270 + 45 = 180, straight up.
  return share * 270 + 45;
}

// Widget y grows downwards, so adding the cosine makes 0 degrees point down, and subtracting the
// sine makes 90 degrees point left.
QPointF KnobPoint(QPointF centre, double radius, double degrees) {
  const double radians = degrees * M_PI / 180;
  return {centre.x() - radius * std::sin(radians), centre.y() + radius * std::cos(radians)};
}

}  // namespace

TCustomValueControl::TCustomValueControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(96, 96, 96));
  setPalette(colours);
}

void TCustomValueControl::SetValue(double value) {
  const double clamped = value < FMinValue ? FMinValue : value > FMaxValue ? FMaxValue : value;
  // An unchanged value calls nobody back, which ends loops between a control and the setting it
  // shows.
  if (clamped == FValue) return;
  FValue = clamped;
  ValueChanged();
  update();
}

// Keeps minimum <= value <= maximum by pushing the others up. With 0 to 1 and value 0.5, a minimum
// of 2 makes all three 2 and reports maximum, value and minimum in that order; during the first of
// these callbacks the value is still 0.5.
void TCustomValueControl::SetMinValue(double value) {
  if (value == FMinValue) return;
  FMinValue = value;
  if (FMinValue > FMaxValue) {
    FMaxValue = FMinValue;
    if (OnMaxValueChanged) OnMaxValueChanged(this);
  }
  if (FMinValue > FValue) {
    FValue = FMinValue;
    ValueChanged();
  }
  if (OnMinValueChanged) OnMinValueChanged(this);
  update();
}

// The mirror case pushes down: a maximum of -1 on a range of 0 to 1 makes the minimum and the
// value -1 too.
void TCustomValueControl::SetMaxValue(double value) {
  if (value == FMaxValue) return;
  FMaxValue = value;
  if (FMaxValue < FMinValue) {
    FMinValue = FMaxValue;
    if (OnMinValueChanged) OnMinValueChanged(this);
  }
  if (FMaxValue < FValue) {
    FValue = FMaxValue;
    ValueChanged();
  }
  if (OnMaxValueChanged) OnMaxValueChanged(this);
  update();
}

void TCustomValueControl::ValueChanged() {
  if (OnValueChanged) OnValueChanged(this);
}

TCustomMouseValueControl::TCustomMouseValueControl(QWidget* parent) : TCustomValueControl(parent) {}

void TCustomMouseValueControl::mousePressEvent(QMouseEvent* event) {
  FMouseStartX = event->position().toPoint().x();
  FMouseStartY = event->position().toPoint().y();
  FMouseStartValue = Value();
  FManipulating = true;
}

void TCustomMouseValueControl::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Measured from the press, not from the last move, so rounding and clamping don't add up. From
  // 0.5, 20 pixels up gives 0.7; after overshooting the end, the pointer must come back over the
  // surplus before the value moves.
  SetValue(FMouseStartValue + (FMouseStartY - event->position().toPoint().y()) * kValuePerDraggedPixel);
}

void TCustomMouseValueControl::mouseReleaseEvent(QMouseEvent* event) {
  FManipulating = false;
  const QPoint at = event->position().toPoint();
  // Only the two end points are compared, so a drag that returns to its starting pixel also counts
  // as a click.
  if (event->button() != Qt::LeftButton || at != QPoint(FMouseStartX, FMouseStartY)) return;
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, at, handled);
}

void TCustomMouseValueControl::wheelEvent(QWheelEvent* event) {
  event->accept();
  // The former flag is restored, not cleared, so a wheel turn during a drag doesn't end the
  // manipulation.
  const bool wasManipulating = FManipulating;
  FManipulating = true;
  SetValue(Value() + event->angleDelta().y() / kWheelDeltaPerValue);
  FManipulating = wasManipulating;
}

void TCustomMouseValueControl::enterEvent(QEnterEvent*) { MouseEntered(); }

void TCustomMouseValueControl::leaveEvent(QEvent*) { MouseLeft(); }

TSpinButton::TSpinButton(QWidget* parent)
    : TCustomMouseValueControl(parent),
      FHintWindow(std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)),
      FHintTimer(new QTimer(this)) {
  resize(24, 24);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  FHintWindow->setWordWrap(true);
  FHintWindow->setMargin(2);
  FHintWindow->setAutoFillBackground(true);
  FHintWindow->setBackgroundRole(QPalette::ToolTipBase);
  FHintWindow->setForegroundRole(QPalette::ToolTipText);
  FHintTimer->setInterval(2000);
  connect(FHintTimer, &QTimer::timeout, this, [this] {
    FHintWindow->hide();
    // The timer repeats by default; stopping it here makes it fire once per shown hint.
    FHintTimer->stop();
  });
}

TSpinButton::~TSpinButton() = default;

int TSpinButton::HintTime() const { return FHintTimer->interval(); }

void TSpinButton::SetHintTime(int milliseconds) { FHintTimer->setInterval(milliseconds); }

// The bar separates the short hint from the usage text: halfway gives "50.00%" before it.
// OnFillHint runs last and can change the whole string.
void TSpinButton::GetHintText(QString& hint) {
  const double span = MaxValue() - MinValue();
  const double percent = span > 0 ? (Value() - MinValue()) / span * 100 : 0;
  hint = QString::number(percent, 'f', 2) + QStringLiteral("%");
  const QString usage = UIString(KXID_DRAG_UP_OR_DOWN_TO_CHANGE_IT);
  if (!usage.isEmpty()) hint += QStringLiteral("|") + usage;
  if (OnFillHint) OnFillHint(this, hint);
}

void TSpinButton::SetHighlight(bool value) {
  if (value == FHighlight) return;
  FHighlight = value;
  update();
}

void TSpinButton::ValueChanged() {
  // In hmUser mode a value set by code changes the knob without a pop-up.
  if (FHintMode == THintMode::hmAllways || (FHintMode == THintMode::hmUser && Manipulating())) ShowValueHint();
  TCustomMouseValueControl::ValueChanged();
}

void TSpinButton::MouseLeft() { SetHighlight(false); }

void TSpinButton::MouseEntered() { SetHighlight(true); }

void TSpinButton::ShowValueHint() {
  QString text;
  GetHintText(text);
  setToolTip(text);
  // The pop-up gets only the part before the first bar, while the tool tip property keeps all of
  // it.
  const QString shortText = text.section(QLatin1Char('|'), 0, 0);
  FHintWindow->setText(shortText);
  FHintWindow->setMaximumWidth(kHintMaxWidth);
  const QSize size = FHintWindow->sizeHint().boundedTo(QSize(kHintMaxWidth, QWIDGETSIZE_MAX));
  const int height = size.height() + 1;
  // A hint 20 pixels high starts 20 + 1 + 5 = 26 pixels above the knob's top edge.
  FHintWindow->setGeometry(QRect(mapToGlobal(QPoint(0, -height - kHintGapAboveKnob)), size));
  FHintWindow->show();
  // Restarting the timer keeps the hint up for a full interval after the latest change.
  FHintTimer->stop();
  FHintTimer->start();
}

bool TSpinButton::event(QEvent* event) {
  // Returning true keeps Qt from showing its own tool tip beside the hint window.
  if (event->type() == QEvent::ToolTip) {
    ShowValueHint();
    return true;
  }
  return TCustomMouseValueControl::event(event);
}

void TSpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  const double radius = side / 2;
  const QPointF centre(width() / 2.0, height() / 2.0);
  const QColor ink = isEnabled() ? QColor(0, 64, 192) : QColor(Qt::lightGray);
  painter.setPen(QPen(ink, side / 24));
  for (int tick = 0; tick < 6; ++tick) {
    // Six ticks 54 degrees apart run from 45 to 315, the same arc that KnobAngle uses for the
    // pointer.
    const double degrees = 45 + 54 * tick;
    painter.drawLine(KnobPoint(centre, 0.85 * radius, degrees), KnobPoint(centre, radius, degrees));
  }
  painter.setBrush(isEnabled() ? (FHighlight ? QColor(229, 243, 255) : QColor(0, 221, 221)) : QColor(Qt::transparent));
  painter.drawEllipse(centre, 0.7 * radius, 0.7 * radius);
  painter.drawLine(centre, KnobPoint(centre, 0.7 * radius, KnobAngle(Value(), MinValue(), MaxValue())));
}
