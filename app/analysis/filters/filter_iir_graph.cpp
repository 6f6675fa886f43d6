/*
 * Draws the frequency response and the pole-zero diagram of a filter from a copy of its computed
 * curves. A change of the filter or of an axis mode goes through Refetch, which reads the data
 * anew and schedules a repaint; painting itself only uses what was fetched, apart from the marker
 * frequencies. Drawing also records where the axes and the unit circle ended up. The mouse
 * handlers and PoleZeroPixel depend on those positions, so they reflect the last picture drawn.
 */
#include "analysis/filters/filter_iir_graph.h"

#include "analysis/filters/filter_iir_axes.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/unit_constants.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {
constexpr int kGraphHeight = 180;
// More samples than the default width of 540 pixels, so the curves have no gaps between columns at
// that size.
constexpr int kFreqZPoints = 2000;
const QColor kMagnitudeColor(0x00, 0xC0, 0x00);
const QColor kGridColor(0xC0, 0xC0, 0xC0);

QString AxisTitle(uint32_t text, const QString& unit) { return UIString(text) + " (" + unit + ")"; }

// Draws text rotated by 90 degrees, centred vertically at x.
void DrawRotatedText(QPainter& painter, int x, int centreY, const QString& text) {
  // After the turn the text runs upwards, so it starts half its length below the centre: a text 60
  // pixels long begins 30 below and ends 30 above. The ascent shifts the baseline so that x is the
  // left edge of the letters.
  painter.save();
  painter.translate(x, centreY + painter.fontMetrics().horizontalAdvance(text) / 2);
  painter.rotate(-90);
  painter.drawText(0, painter.fontMetrics().ascent(), text);
  painter.restore();
}
}  // namespace

TFilterIIRGraph::TFilterIIRGraph(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background with this attribute, so the picture has to cover the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events are needed without a pressed button, for the hand cursor over the axes.
  setMouseTracking(true);
  setMinimumSize(3 * kGraphHeight, kGraphHeight);
  resize(3 * kGraphHeight, kGraphHeight);
}

TFilterIIRGraph::~TFilterIIRGraph() {
  // The filter is shared and can outlive the widget; a handler left behind would call a destroyed
  // object.
  if (FFilter) FFilter->ChangedEventRemove(IIOFilterIIR::TChangedHandler::Bind(this, &TFilterIIRGraph::FilterChanged));
}

void TFilterIIRGraph::SetFilter(IIOFilterIIR* value) {
  // Setting the same filter again must not add the handler a second time.
  if (value == FFilter.get()) return;
  const auto handler = IIOFilterIIR::TChangedHandler::Bind(this, &TFilterIIRGraph::FilterChanged);
  // The handler leaves the old filter before the pointer is replaced, as the assignment may drop
  // the last reference to it.
  if (FFilter) FFilter->ChangedEventRemove(handler);
  FFilter = ComPtr<IIOFilterIIR>(value);
  if (FFilter) FFilter->ChangedEventAdd(handler);
  Refetch();
}

void TFilterIIRGraph::FilterChanged(IIOFilterIIR*) { Refetch(); }

// Old data is cleared first, so a missing filter or a failed query leaves an empty panel instead
// of a stale curve. The axis modes are passed to GetFreqZ, which is why a switch of mode needs new
// data and not just a repaint.
void TFilterIIRGraph::Refetch() {
  FFreqZ = {};
  FZPK = {};
  FFreqZValid = FFilter && FFilter->GetFreqZ(kFreqZPoints, FFrequencyAxisLog, FPhaseAxisDeg, FFreqZ);
  FZPKValid = FFilter && FFilter->GetZPK(FZPK);
  update();
}

// The new image has undefined pixels until DrawPicture fills it with white.
QImage TFilterIIRGraph::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  DrawPicture(painter);
  return image;
}

void TFilterIIRGraph::paintEvent(QPaintEvent*) {
  const QImage picture = Render();
  QPainter(this).drawImage(0, 0, picture);
}

void TFilterIIRGraph::DrawPicture(QPainter& painter) {
  const int w = width(), h = height();
  painter.fillRect(0, 0, w, h, Qt::white);
  // The frame takes the active window's border colour, the highlight of the palette.
  painter.setPen(palette().color(QPalette::Active, QPalette::Highlight));
  // With a one-pixel pen Qt draws the right and bottom edges at x + width and y + height, hence
  // the minus one.
  painter.drawRect(0, 0, w - 1, h - 1);
  painter.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics = painter.fontMetrics();
  const int e = std::max(metrics.boundingRect(UIString(KXID_FILTER_RESPONSE_TITLE)).height(),
                         metrics.boundingRect(UIString(KXID_FILTER_POLE_ZERO_TITLE)).height());
  // The pole-zero panel is a square at the right and the response takes the rest. At 540 by 180
  // with a title height of 14, side is 154, the square starts at x = 382 and the response covers
  // 374 pixels from x = 4.
  const int side = std::max(h - e - 12, 1);
  const QRect poleZero(w - side - 4, e + 8, side, side);
  const QRect response(4, e + 8, std::max(w - side - 12, 1), side);
  painter.setPen(Qt::black);
  if (FFreqZValid) {
    painter.drawText(QRect(response.left(), 4, response.width(), e), Qt::AlignCenter,
                     UIString(KXID_FILTER_RESPONSE_TITLE));
    DrawResponsePanel(painter, response);
  }
  if (FZPKValid) {
    painter.drawText(QRect(poleZero.left(), 4, poleZero.width(), e), Qt::AlignCenter,
                     UIString(KXID_FILTER_POLE_ZERO_TITLE));
    DrawPoleZeroPanel(painter, poleZero);
  }
}

// Uses the centre and radius stored by DrawPoleZeroPanel. With centre x 458 and radius 70, re =
// 0.5 lands at x = 493.
QPoint TFilterIIRGraph::PoleZeroPixel(double re, double im) const {
  return {FPoleZeroCentre.x() + int(std::round(re * FPoleZeroRadius)),
          FPoleZeroCentre.y() + int(std::round(im * FPoleZeroRadius))};
}

void TFilterIIRGraph::DrawPoleZeroPanel(QPainter& painter, const QRect& panel) {
  FPoleZeroCentre = panel.center();
  // The divisor 2.2 leaves a margin around the unit circle, so markers on it still fit: a panel of
  // 154 pixels gives a radius of 70 and thus about 7 pixels on each side, against markers reaching
  // 5.
  FPoleZeroRadius = int(std::round(std::min(panel.width(), panel.height()) / 2.2));
  const QPoint c = FPoleZeroCentre;
  const int r = FPoleZeroRadius;
  painter.setPen(QPen(kGridColor, 1, Qt::DashLine));
  painter.drawEllipse(c, r, r);
  painter.drawLine(c.x(), c.y() - r, c.x(), c.y() + r);
  painter.drawLine(c.x() - r, c.y(), c.x() + r, c.y());
  painter.setPen(QPen(QColor::fromRgb(kPoleZeroColor), 2));
  painter.setBrush(Qt::NoBrush);
  for (const TFilterIIRComplex& z : FZPK.z) painter.drawEllipse(PoleZeroPixel(z.re, z.im), 5, 5);
  for (const TFilterIIRComplex& p : FZPK.p) {
    const QPoint q = PoleZeroPixel(p.re, p.im);
    painter.drawLine(q.x() - 5, q.y() - 5, q.x() + 5, q.y() + 5);
    painter.drawLine(q.x() + 5, q.y() - 5, q.x() - 5, q.y() + 5);
  }
  painter.setPen(QPen(Qt::black, 1));
}

void TFilterIIRGraph::DrawResponsePanel(QPainter& painter, const QRect& panel) {
  const QFontMetrics metrics = painter.fontMetrics();
  const std::vector<double>& w = FFreqZ.w;
  const size_t n = w.size();
  // The axis needs a first and a last frequency, and the curves divide by n - 1.
  if (n < 2) return;
  const TFrequencyAxis axis =
      FFrequencyAxisLog ? LogarithmicFrequencyAxis(w.front(), w.back()) : LinearFrequencyAxis(w.back());
  const TValueAxis magnitude = MagnitudeAxis(FFreqZ.m_min, FFreqZ.m_max);
  const TValueAxis phase = PhaseAxis(FFreqZ.p_min, FFreqZ.p_max, FPhaseAxisDeg);
  const QString phaseLow = PhaseLabel(phase.low, FPhaseAxisDeg), phaseHigh = PhaseLabel(phase.high, FPhaseAxisDeg);
  const QString magnitudeLow = QString::number(int64_t(std::round(magnitude.low)));
  const int textHeight = metrics.height();
  // Each side strip holds a rotated title and the widest value label; what remains between the
  // strips is the plot.
  const int leftStrip =
      textHeight + 4 + std::max(metrics.horizontalAdvance(magnitudeLow), metrics.horizontalAdvance("0")) + 2;
  const int rightStrip =
      std::max(metrics.horizontalAdvance(phaseLow), metrics.horizontalAdvance(phaseHigh)) + 2 + textHeight + 4;
  const int bottomStrip = metrics.boundingRect("M").height() + textHeight + 2 + 2;
  QRect plot(panel.left() + leftStrip, panel.top(), std::max(panel.width() - leftStrip - rightStrip, 1),
             std::max(panel.height() - bottomStrip, 1));
  // Kept for the hit tests of the mouse handlers. QRect::bottom() and right() are the last pixels
  // inside, so the strips start one further.
  FFrequencyAxisRect = QRect(plot.left(), plot.bottom() + 1, plot.width(), bottomStrip);
  FPhaseAxisRect = QRect(plot.right() + 1, plot.top(), rightStrip, plot.height());

  // Titles and value labels.
  painter.setPen(Qt::black);
  painter.drawText(QRect(plot.left(), plot.bottom() + 2 + metrics.height(), plot.width(), textHeight), Qt::AlignCenter,
                   AxisTitle(KXID_FREQUENCY, UnitHertz));
  painter.setPen(kMagnitudeColor);
  DrawRotatedText(painter, panel.left(), plot.center().y(), AxisTitle(KXID_GAIN, UnitDecibel));
  // Maps the low end of the axis to the bottom edge, with y growing downwards. For a height of 100
  // and an axis from -60 to 0, the value -15 lies 75 pixels above the bottom.
  const auto magnitudeY = [&](double v) {
    return plot.bottom() - int(std::round(plot.height() * (v - magnitude.low) / (magnitude.high - magnitude.low)));
  };
  const auto phaseY = [&](double v) {
    return plot.bottom() - int(std::round(plot.height() * (v - phase.low) / (phase.high - phase.low)));
  };
  painter.drawText(QRect(panel.left(), magnitudeY(0) - textHeight / 2, plot.left() - 2 - panel.left(), textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, "0");
  painter.drawText(QRect(panel.left(), plot.bottom() - textHeight, plot.left() - 2 - panel.left(), textHeight),
                   Qt::AlignRight | Qt::AlignBottom, magnitudeLow);
  painter.setPen(QColor::fromRgb(kPoleZeroColor));
  DrawRotatedText(painter, panel.right() - textHeight, plot.center().y(),
                  AxisTitle(KXID_PHASE, FPhaseAxisDeg ? UnitDegree : QStringLiteral("rad")));
  painter.drawText(plot.right() + 2, plot.top() + metrics.ascent(), phaseHigh);
  painter.drawText(plot.right() + 2, plot.bottom(), phaseLow);

  // Frequency labels, grid and frame.
  painter.setPen(Qt::black);
  // Reads plot by reference, so its result depends on the width at the time of the call.
  const auto frequencyX = [&](double f) { return plot.left() + int(std::round(plot.width() * axis.Fraction(f))); };
  // Counts intervals, not labels: decades 3 to 6 give 3 intervals and 4 labels. Decades are
  // equally wide on a logarithmic axis, so even spacing fits both modes.
  const int ticks = axis.logarithmic ? axis.last - axis.first : axis.count;
  for (int j = 0; j <= ticks; ++j) {
    const int x = plot.left() + int(std::round(plot.width() * double(j) / ticks));
    const QString label = axis.logarithmic ? DecadeLabel(axis.first + j) : LinearFrequencyLabel(j * axis.step);
    const int labelWidth = metrics.horizontalAdvance(label);
    painter.drawText(x - labelWidth / 2, plot.bottom() + 2 + metrics.ascent(), label);
    // The outermost ticks get no grid line because the frame is drawn there.
    if (j > 0 && j < ticks) {
      painter.setPen(QPen(kGridColor, 1, Qt::DashLine));
      painter.drawLine(x, plot.top(), x, plot.bottom());
      painter.setPen(Qt::black);
    }
  }
  painter.setPen(kGridColor);
  painter.drawRect(plot);

  // Markers at the filter's frequencies.
  if (FFilter) {
    const TFilterIIRResponse response = FFilter->GetResponse();
    const auto marker = [&](double f, const QColor& color) {
      // The negated test also rejects NaN. A wide band can put the lower edge at or below zero:
      // centre 100 kHz with bandwidth 250 kHz gives -25 kHz, which gets no marker.
      if (!(f > 0) || !std::isfinite(axis.Fraction(f))) return;
      painter.setPen(color);
      const int x = frequencyX(f);
      painter.drawLine(x, plot.top(), x, plot.bottom());
    };
    // Band pass and band stop are described by centre and bandwidth, the other responses by the
    // cutoff.
    if (response == 2 || response == 3) {
      const double centre = FFilter->GetCenterFrequency(), half = FFilter->GetBandwidth() / 2;
      marker(centre, Qt::magenta);
      marker(centre - half, Qt::red);
      marker(centre + half, Qt::red);
    } else {
      marker(FFilter->GetCutoffFrequency(), Qt::red);
    }
  }

  // The curves end at the last frequency; a linear axis leaves out the zero frequency.
  plot.setRight(std::clamp(frequencyX(w.back()), plot.left() + 1, plot.right()));
  const size_t first = FFrequencyAxisLog ? 0 : 1;
  // Places samples by index, not by frequency, so they have to be evenly spaced on the selected
  // axis. It uses the plot width narrowed just above; that narrowing has to come after the labels,
  // grid and markers, which need the full width.
  const auto curve = [&](const std::vector<double>& values, const auto& toY, const QColor& color) {
    QPolygon line;
    for (size_t i = first; i < n; ++i)
      line << QPoint(plot.left() + int(std::round(double(plot.width()) * double(i) / double(n - 1))), toY(values[i]));
    painter.setPen(color);
    painter.drawPolyline(line);
  };
  curve(FFreqZ.m, magnitudeY, kMagnitudeColor);
  curve(FFreqZ.p, phaseY, QColor::fromRgb(kPoleZeroColor));
}

// Only remembers the axis under the pointer. The switch happens on release and only over the same
// axis, so dragging away cancels the click.
void TFilterIIRGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  FMouseClickArea = FFrequencyAxisRect.contains(point) ? FilterIIRGraphMouseClickArea_FrequencyAxis
                    : FPhaseAxisRect.contains(point)   ? FilterIIRGraphMouseClickArea_PhaseAxis
                                                       : FilterIIRGraphMouseClickArea_None;
}

void TFilterIIRGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  if (FMouseClickArea == FilterIIRGraphMouseClickArea_FrequencyAxis && FFrequencyAxisRect.contains(point)) {
    FFrequencyAxisLog = !FFrequencyAxisLog;
    Refetch();
  } else if (FMouseClickArea == FilterIIRGraphMouseClickArea_PhaseAxis && FPhaseAxisRect.contains(point)) {
    FPhaseAxisDeg = !FPhaseAxisDeg;
    Refetch();
  }
  // Reset after every left release, so a later one cannot reuse an old press.
  FMouseClickArea = FilterIIRGraphMouseClickArea_None;
}

void TFilterIIRGraph::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (FFrequencyAxisRect.contains(point) || FPhaseAxisRect.contains(point))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}
