// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the explanation pictures of the trigger properties frame as PNG files and the resource
// list that compiles them into the program: for each kind and condition a signal crossing its
// levels, the hysteresis bands, the times a condition compares and the moment the trigger fires.
// The pictures carry no words, so they serve every language.
//
// Usage: lumetra-make-trigger-explanations <output folder>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

struct TUnitPoint {
  double x, y;  // 0..1 across and up the signal field
};

// Everything needed for one picture. Explanations fills the members by position, so their order
// can't change without changing each of its rows. Positions are fractions of the signal field;
// only width and height are pixels.
struct TExplanation {
  QString name;
  int width, height;
  std::vector<TUnitPoint> signal;
  std::vector<double> levels;  // with a hysteresis band below (rising) or above (falling) each
  double band;                 // signed band height; 0 for none
  std::vector<double> fires;   // x of the trigger moments
  // Any value but 0 also takes 30 % of the picture's height from the signal field, as room for the
  // time bars.
  int condition;               // 0 none, 1 shorter, 2 longer, 3 inside, 4 outside
  // Changes the signal's colour only; the small size of these pictures comes from width and
  // height.
  bool digital;
};

// The fire marks in Explanations are typed in by hand and have to follow these curves: this slope
// is halfway at x = 0.45, where it meets level 0.5.
const std::vector<TUnitPoint> kRising{{0, 0.15}, {0.35, 0.15}, {0.55, 0.85}, {1, 0.85}};
const std::vector<TUnitPoint> kFalling{{0, 0.85}, {0.35, 0.85}, {0.55, 0.15}, {1, 0.15}};
// The slopes cross level 0.5 at x = 0.275 and x = 0.675, the two fire marks of TK4.
const std::vector<TUnitPoint> kBoth{{0, 0.15}, {0.2, 0.15}, {0.35, 0.85}, {0.6, 0.85}, {0.75, 0.15}, {1, 0.15}};
const std::vector<TUnitPoint> kIntoWindow{{0, 0.92}, {0.3, 0.92}, {0.45, 0.5}, {1, 0.5}};
const std::vector<TUnitPoint> kOutOfWindow{{0, 0.5}, {0.45, 0.5}, {0.6, 0.08}, {1, 0.08}};
// The flat top runs from 0.3 to 0.65, the span that Draw marks as the measured time.
const std::vector<TUnitPoint> kPulseUp{{0, 0.15}, {0.25, 0.15}, {0.3, 0.85}, {0.65, 0.85}, {0.7, 0.15}, {1, 0.15}};
const std::vector<TUnitPoint> kPulseDown{{0, 0.85}, {0.25, 0.85}, {0.3, 0.15}, {0.65, 0.15}, {0.7, 0.85}, {1, 0.85}};
// The peak of 0.55 passes the lower level 0.3 but turns back before the upper one at 0.7.
const std::vector<TUnitPoint> kRuntUp{{0, 0.15}, {0.25, 0.15}, {0.35, 0.55}, {0.5, 0.55}, {0.6, 0.15}, {1, 0.15}};
const std::vector<TUnitPoint> kRuntDown{{0, 0.85}, {0.25, 0.85}, {0.35, 0.45}, {0.5, 0.45}, {0.6, 0.85}, {1, 0.85}};
const std::vector<TUnitPoint> kPeriodUp{{0, 0.15},    {0.15, 0.15}, {0.2, 0.85}, {0.4, 0.85},  {0.45, 0.15},
                                        {0.65, 0.15}, {0.7, 0.85},  {0.9, 0.85}, {0.95, 0.15}, {1, 0.15}};
const std::vector<TUnitPoint> kPeriodDown{{0, 0.85},    {0.15, 0.85}, {0.2, 0.15}, {0.4, 0.15},  {0.45, 0.85},
                                          {0.65, 0.85}, {0.7, 0.15},  {0.9, 0.15}, {0.95, 0.85}, {1, 0.85}};

std::vector<TExplanation> Explanations() {
  std::vector<TExplanation> list = {
      {"TK0_TC0", 210, 185, kRising, {0.5}, -0.12, {0.45}, 0, false},
      {"TK1_TC0", 210, 185, kFalling, {0.5}, 0.12, {0.45}, 0, false},
      {"TK4_TC0", 210, 185, kBoth, {0.5}, 0, {0.275, 0.675}, 0, false},
      {"TK0_TC0_DIGITAL", 100, 90, kRising, {}, 0, {0.45}, 0, true},
      {"TK1_TC0_DIGITAL", 100, 90, kFalling, {}, 0, {0.45}, 0, true},
      {"TK10_TC0", 210, 280, kRuntUp, {0.3, 0.7}, 0, {0.55}, 0, false},
      {"TK11_TC0", 210, 280, kRuntDown, {0.3, 0.7}, 0, {0.55}, 0, false},
  };
  const auto name = [](const char* kind, int condition) {
    return QStringLiteral("%1_TC%2").arg(QLatin1String(kind)).arg(condition);
  };
  for (int condition = 0; condition <= 2; ++condition) {
    list.push_back({name("TK2", condition), 210, 280, kIntoWindow, {0.3, 0.7}, 0, {0.4}, condition, false});
    list.push_back({name("TK3", condition), 210, 280, kOutOfWindow, {0.3, 0.7}, 0, {0.5}, condition, false});
    list.push_back({name("TK5", condition), 210, 280, kIntoWindow, {0.3, 0.7}, 0.08, {0.42}, condition, false});
    list.push_back({name("TK6", condition), 210, 280, kOutOfWindow, {0.3, 0.7}, 0.08, {0.52}, condition, false});
  }
  // Pulses with and without a compared time, periods always with one.
  for (int condition = 0; condition <= 4; ++condition) {
    // The taller picture makes room for the time bars, which condition 0 doesn't have.
    const int height = condition == 0 ? 185 : 280;
    list.push_back({name("TK7", condition), 210, height, kPulseUp, {0.5}, -0.1, {0.68}, condition, false});
    list.push_back({name("TK8", condition), 210, height, kPulseDown, {0.5}, 0.1, {0.68}, condition, false});
    if (condition == 0) continue;
    list.push_back({name("TK13", condition), 210, 280, kPeriodUp, {0.5}, -0.1, {0.67}, condition, false});
    list.push_back({name("TK14", condition), 210, 280, kPeriodDown, {0.5}, 0.1, {0.67}, condition, false});
  }
  // Trigger inputs without kinds: a pulse arriving on the input's connector.
  for (const char* id : {"TIID2097152", "TIID2097153", "TIID2097154"})
    list.push_back({QLatin1String(id), 100, 90, kPulseUp, {}, 0, {0.28}, 0, true});
  return list;
}

// Image y grows downwards, so the height is subtracted from the bottom. In a 210 x 185 picture
// without a condition the field starts at 15, 15 and measures 180 x 155, so the point (0.45, 0.5)
// lands at 96, 92.5.
QPointF At(const QRectF& field, TUnitPoint p) {
  return {field.left() + p.x * field.width(), field.bottom() - p.y * field.height()};
}

// Paints from back to front: bands under levels, levels under the signal, the fire marks last. The
// painter ends with this function, so the caller can save the image afterwards.
void Draw(QImage& image, const TExplanation& e) {
  // A new QImage has uninitialised pixels, so the whole area must be filled first.
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double margin = e.width / 14.0;
  const double timeRows = e.condition ? e.height * 0.3 : 0;
  const QRectF field(margin, margin, e.width - 2 * margin, e.height - 2 * margin - timeRows);
  p.setPen(QPen(QColor(200, 200, 200), 1));
  p.drawRect(field);
  for (double level : e.levels) {
    if (e.band != 0) {
      const QPointF a = At(field, {0, level}), b = At(field, {1, level + e.band});
      // A positive band puts the second corner above the first, which gives a negative height
      // until normalized() swaps the edges. Level 0.5 with band -0.12 shades 0.38 to 0.5.
      p.fillRect(QRectF(a, b).normalized(), QColor(210, 230, 255));
    }
    p.setPen(QPen(QColor(40, 90, 200), 1.5, Qt::DashLine));
    p.drawLine(At(field, {0, level}), At(field, {1, level}));
  }
  // The signal needs at least one point, as front() on an empty list is undefined.
  QPainterPath signal(At(field, e.signal.front()));
  for (size_t i = 1; i < e.signal.size(); ++i) signal.lineTo(At(field, e.signal[i]));
  p.setPen(QPen(e.digital ? QColor(0, 120, 0) : Qt::black, e.width / 70.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(signal);
  if (e.condition) {
    // The measured time under the field, and the compared one as one or two bars beneath it.
    const double y = field.bottom() + timeRows * 0.3, gap = timeRows * 0.3;
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.drawLine(At(field, {0.3, 0}) + QPointF(0, gap), At(field, {0.65, 0}) + QPointF(0, gap));
    const QColor compared(220, 120, 0);
    p.setPen(QPen(compared, 3));
    const double x0 = field.left() + 0.3 * field.width();
    const auto bar = [&](double from, double to, double row) {
      p.drawLine(QPointF(x0 + from * field.width(), y + row), QPointF(x0 + to * field.width(), y + row));
    };
    // The measured line is 0.35 of the field long. Case 1 sets it against a bar of 0.5, so the
    // time is shorter; case 2 against 0.2, so it is longer.
    switch (e.condition) {
      case 1: bar(0, 0.5, gap * 2); break;
      case 2: bar(0, 0.2, gap * 2); break;
      case 3: bar(0, 0.2, gap * 2), bar(0, 0.5, gap * 3); break;
      default: bar(0, 0.5, gap * 2), bar(0, 0.2, gap * 3); break;
    }
  }
  p.setPen(QPen(QColor(210, 0, 0), 2));
  for (double x : e.fires) {
    const QPointF top = At(field, {x, 1}), bottom = At(field, {x, 0});
    p.drawLine(top, bottom);
    p.setBrush(QColor(210, 0, 0));
    // The arrowhead points down at the field's top edge. Its 6 pixels fit into the margin, which
    // is about 7 pixels in the pictures 100 wide.
    p.drawPolygon(QPolygonF{top, top + QPointF(-4, -6), top + QPointF(4, -6)});
    p.setBrush(Qt::NoBrush);
  }
}

}  // namespace

// Returns 2 for a wrong call and 1 when the folder, the list or a picture can't be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) return 1;
  QFile qrc(out.filePath(QStringLiteral("trigger_explanations.qrc")));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  // Declared after the file and so destroyed before it, which lets the stream flush its text while
  // the file is still open.
  QTextStream list(&qrc);
  list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/RCDATA\">\n";
  for (const TExplanation& e : Explanations()) {
    const QString name = QStringLiteral("QRV_TRIGGEREXPLANATION_") + e.name;
    QImage image(e.width, e.height, QImage::Format_RGB32);
    Draw(image, e);
    // Stopping here leaves the list without its closing tags, so a result other than 0 means that
    // the output can't be used.
    if (!image.save(out.filePath(name + QStringLiteral(".png")), "PNG")) return 1;
    // The alias has no extension, so the resource path is /RCDATA/ and the bare name. The file is
    // given relative to the list, which lies in the same folder.
    list << "  <file alias=\"" << name << "\">" << name << ".png</file>\n";
  }
  list << "</qresource>\n</RCC>\n";
  return 0;
}
