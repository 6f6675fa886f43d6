/*
 * Rescales in two passes, first across each source row, then down the columns, with the weights
 * worked out once per axis. Intermediate values stay in floating point, so rounding happens only
 * when a target pixel is written.
 */
#include "coregui/objects/hermite_rescale.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Falls smoothly from 1 at distance 0 to 0 at distance 1 and is never negative, so weighted
// averages cannot overshoot; 0.5 gives 0.5.
double Hermite(double x) {
  x = std::abs(x);
  return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

using TPixel = std::array<double, 3>;

// The weights of the source pixels that make each target pixel along one axis; a shrinking
// axis widens the filter so that every source pixel contributes.
struct TContribution {
  int first = 0;
  // weights[k] belongs to source pixel first + k.
  std::vector<double> weights;
};

std::vector<TContribution> Contributions(int sourceSize, int targetSize) {
  // Shrinking 4 pixels to 2 gives scale 0.5, width 2 and factor 0.5; target 0 then has centre 0.5
  // and reads pixels 0 to 3 with raw weights 0.84375, 0.84375, 0.15625 and 0.
  const double scale = double(targetSize) / sourceSize;
  const double width = scale < 1 ? 1 / scale : 1;
  const double factor = scale < 1 ? scale : 1;
  std::vector<TContribution> out(static_cast<size_t>(targetSize));
  for (int i = 0; i < targetSize; ++i) {
    // The half-pixel shifts align pixel centres rather than pixel edges.
    const double centre = (i + 0.5) / scale - 0.5;
    const int first = std::max(0, int(std::floor(centre - width)));
    const int last = std::min(sourceSize - 1, int(std::ceil(centre + width)));
    double sum = 0;
    auto& c = out[size_t(i)];
    c.first = first;
    for (int j = first; j <= last; ++j) {
      const double w = Hermite((centre - j) * factor);
      c.weights.push_back(w);
      sum += w;
    }
    // Weights must sum to 1, or brightness would shift, for instance where the window is cut off
    // at an edge.
    if (sum > 0)
      for (double& w : c.weights) w /= sum;
  }
  return out;
}

}  // namespace

QImage HermiteRescale(const QImage& Source, int nWidth, int nHeight) {
  // At least 1 by 1, even for a zero or negative size.
  QImage target(std::max(nWidth, 1), std::max(nHeight, 1), QImage::Format_RGB32);
  if (Source.isNull()) {
    target.fill(Qt::black);
    return target;
  }
  const QImage source = Source.convertToFormat(QImage::Format_RGB32);
  const int sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
  const auto across = Contributions(sw, tw), down = Contributions(sh, th);

  std::vector<TPixel> rows(size_t(sh) * size_t(tw));
  for (int y = 0; y < sh; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < tw; ++x) {
      TPixel p{};
      const auto& c = across[size_t(x)];
      for (size_t k = 0; k < c.weights.size(); ++k) {
        const QRgb rgb = line[c.first + int(k)];
        p[0] += c.weights[k] * qRed(rgb);
        p[1] += c.weights[k] * qGreen(rgb);
        p[2] += c.weights[k] * qBlue(rgb);
      }
      rows[size_t(y) * size_t(tw) + size_t(x)] = p;
    }
  }
  auto clamp = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < th; ++y) {
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    const auto& c = down[size_t(y)];
    for (int x = 0; x < tw; ++x) {
      TPixel p{};
      for (size_t k = 0; k < c.weights.size(); ++k) {
        const TPixel& s = rows[size_t(c.first + int(k)) * size_t(tw) + size_t(x)];
        for (int ch = 0; ch < 3; ++ch) p[size_t(ch)] += c.weights[k] * s[size_t(ch)];
      }
      line[x] = qRgb(clamp(p[0]), clamp(p[1]), clamp(p[2]));
    }
  }
  return target;
}
