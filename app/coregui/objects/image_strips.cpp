#include "coregui/objects/image_strips.h"

#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/kx_image_list.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static void RegisterImageStrips() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(image_strips);
    return true;
  }();
  (void)registered;
}

namespace {

QString ResourcePath(const QString& ResName) { return QStringLiteral(":/PNG/") + ResName; }

QImage ImageAt(const QImage& strip, int index, int side) { return strip.copy(index * side, 0, side, side); }

}  // namespace

const TImageListInfo& MainImageSet() {
  static const TImageListInfo info{QStringLiteral("ImgIconsPNG"), {16, 24, 32, 48, 64, 72, 96}, 456};
  return info;
}

const TImageListInfo& PreloadSetupImageSet() {
  static const TImageListInfo info{QStringLiteral("ImgPreloadSetupPNG"), {16, 24, 32, 48, 64, 96}, 1};
  return info;
}

const TImageListInfo& GeneratorModeImageSet() {
  static const TImageListInfo info{QStringLiteral("ImgGeneratorModePNG"), {16, 24, 32, 96}, 10};
  return info;
}

const TImageListInfo& EMIToolbarImageSet() {
  static const TImageListInfo info{QStringLiteral("ImgEMIToolbarPNG"), {16, 24, 32, 48}, 133};
  return info;
}

bool PNGResourceExists(const QString& ResName) {
  RegisterImageStrips();
  return !ResName.isEmpty() && QFile::exists(ResourcePath(ResName));
}

QImage LoadPNGResourceBitmap(const QString& ResName) {
  // The start alone fills several lists from the same strips; each is decoded once and shared.
  static std::mutex lock;
  static std::map<QString, QImage> decoded;
  std::lock_guard guard(lock);
  if (const auto found = decoded.find(ResName); found != decoded.end()) return found->second;
  QImage png;
  if (!PNGResourceExists(ResName) || !png.load(ResourcePath(ResName), "PNG"))
    throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(ResName).toStdString());
  // Drawn onto white, so a strip with transparency blends as onto a new bitmap.
  QImage bitmap(png.size(), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter(&bitmap).drawImage(0, 0, png);
  return decoded.emplace(ResName, std::move(bitmap)).first->second;
}

QImage LoadPNGResourceSize(const QString& ResName, int Size) {
  return LoadPNGResourceBitmap(ResName + QLatin1Char('_') + QString::number(Size));
}

QImage LoadPNGResourceFrame(const QString& ResName, int Index) {
  const QImage strip = LoadPNGResourceBitmap(ResName);
  return ImageAt(strip, Index, strip.height());
}

void ReplaceTransparentByButtonFace(QImage& Image) {
  if (Image.isNull()) return;
  Image = Image.convertToFormat(QImage::Format_RGB32);
  const QRgb transparent = Image.pixel(0, 0);
  const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
  for (int y = 0; y < Image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    std::replace(line, line + Image.width(), transparent, face);
  }
}

namespace {
// The strips are drawn on a key colour, their top-left pixel's, which an image list masks out.
QImage WithTopLeftColourTransparent(const QImage& strip) {
  if (strip.isNull()) return strip;
  QImage masked = strip.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = masked.pixel(0, 0);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    std::replace(line, line + masked.width(), key, qRgba(0, 0, 0, 0));
  }
  return masked;
}
}  // namespace

void LoadStaticImages(TKxImageList* List, const TImageListInfo& Info) {
  List->Clear();
  if (Info.sName.isEmpty() || Info.narSizes.empty()) return;
  const int height = List->Height();
  if (std::find(Info.narSizes.begin(), Info.narSizes.end(), height) != Info.narSizes.end()) {
    const QImage strip = WithTopLeftColourTransparent(LoadPNGResourceSize(Info.sName, height));
    const int count = strip.width() / std::max(List->Width(), 1);
    for (int i = 0; i < count; ++i) List->Add(strip.copy(i * List->Width(), 0, List->Width(), height));
    return;
  }
  // The largest strip's pictures have the list's shape: square for most sets, wider for some.
  const int largest = Info.narSizes.back();
  const int width = std::max(1, int(std::lround(double(largest) * List->Width() / std::max(height, 1))));
  QImage strip = LoadPNGResourceSize(Info.sName, largest);
  ReplaceTransparentByButtonFace(strip);
  for (int i = 0; i < strip.width() / width; ++i)
    List->Add(HermiteRescale(strip.copy(i * width, 0, width, largest), List->Width(), height));
}
