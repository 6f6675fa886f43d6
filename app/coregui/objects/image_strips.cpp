#include "coregui/objects/image_strips.h"

#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/image_list_source.h"
#include "coregui/objects/kx_image_list.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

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

namespace {

QImage DecodedBitmap(const QString& ResName) {
  QImage png;
  if (!PNGResourceExists(ResName) || !png.load(ResourcePath(ResName), "PNG"))
    throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(ResName).toStdString());
  // Drawn onto white, so a strip with transparency blends as onto a new bitmap.
  QImage bitmap(png.size(), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter(&bitmap).drawImage(0, 0, png);
  return bitmap;
}

// The start alone fills several lists from the same strips; each is decoded once and shared. A
// strip may be decoded on another thread while the start goes on: whoever asks for it meanwhile
// waits for that decoding instead of making a second.
struct TDecodedStrips {
  std::mutex lock;
  std::condition_variable decoded;
  std::map<QString, QImage> bitmaps;
  std::set<QString> decoding;
};

TDecodedStrips& DecodedStrips() {
  static TDecodedStrips strips;
  return strips;
}

}  // namespace

QImage LoadPNGResourceBitmap(const QString& ResName) {
  TDecodedStrips& strips = DecodedStrips();
  std::unique_lock guard(strips.lock);
  strips.decoded.wait(guard, [&] { return !strips.decoding.contains(ResName); });
  if (const auto found = strips.bitmaps.find(ResName); found != strips.bitmaps.end()) return found->second;
  strips.decoding.insert(ResName);
  guard.unlock();
  QImage bitmap;
  std::exception_ptr failure;
  try {
    bitmap = DecodedBitmap(ResName);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.lock();
  strips.decoding.erase(ResName);
  // A failure is not kept: the next asker tries again and gets the error itself.
  if (!failure) strips.bitmaps.emplace(ResName, bitmap);
  strips.decoded.notify_all();
  if (failure) std::rethrow_exception(failure);
  return bitmap;
}

QImage LoadPNGResourceFrame(const QString& ResName, int Index) {
  const QImage strip = LoadPNGResourceBitmap(ResName);
  return ImageAt(strip, Index, strip.height());
}

namespace {

void ReplaceColour(QImage& Image, QRgb From, QRgb To) {
  for (int y = 0; y < Image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    std::replace(line, line + Image.width(), From, To);
  }
}

QRgb ButtonFace() { return QApplication::palette().color(QPalette::Button).rgb(); }

// Cuts a strip's pictures one by one. The strip's top-left pixel is its key colour: a strip of
// the list's height has it masked out, a strip of another height has it painted in the button
// face (taken at the fill) and the picture rescaled, which the mask would not survive.
class TStripPictures : public TImageListSource {
 public:
  // Rescaled: the size each picture is rescaled to, none for pictures cut at the list's size.
  TStripPictures(QImage Strip, int CutWidth, std::optional<QSize> Rescaled)
      : FStrip(std::move(Strip)),
        FCutWidth(CutWidth),
        FRescaled(Rescaled),
        FKey(FStrip.pixel(0, 0)),
        FFace(ButtonFace()) {}

  int Count() const { return FStrip.width() / std::max(FCutWidth, 1); }

  QImage Image(int Index) const override {
    QImage picture = FStrip.copy(Index * FCutWidth, 0, FCutWidth, FStrip.height());
    if (!FRescaled) {
      // An opaque strip's pixels read the same as ARGB32; no conversion needed.
      picture.reinterpretAsFormat(QImage::Format_ARGB32);
      ReplaceColour(picture, FKey, qRgba(0, 0, 0, 0));
      return picture;
    }
    ReplaceColour(picture, FKey, FFace);
    return HermiteRescale(picture, FRescaled->width(), FRescaled->height());
  }

 private:
  QImage FStrip;  // opaque, as decoded
  int FCutWidth;
  std::optional<QSize> FRescaled;
  QRgb FKey;
  QRgb FFace;
};

bool HasStripOfHeight(const TImageListInfo& Info, int Height) {
  return std::find(Info.narSizes.begin(), Info.narSizes.end(), Height) != Info.narSizes.end();
}

}  // namespace

QString StaticImagesStrip(const TImageListInfo& Info, int Height) {
  if (Info.sName.isEmpty() || Info.narSizes.empty()) return QString();
  const int strip = HasStripOfHeight(Info, Height) ? Height : Info.narSizes.back();
  return Info.sName + QLatin1Char('_') + QString::number(strip);
}

void LoadStaticImages(TKxImageList* List, const TImageListInfo& Info) {
  List->Clear();
  const int height = List->Height();
  const QString stripName = StaticImagesStrip(Info, height);
  if (stripName.isEmpty()) return;
  // The strip is decoded now, so a missing resource fails the fill rather than a later drawing.
  QImage strip = LoadPNGResourceBitmap(stripName);
  std::shared_ptr<TStripPictures> pictures;
  if (HasStripOfHeight(Info, height)) {
    pictures = std::make_shared<TStripPictures>(std::move(strip), List->Width(), std::nullopt);
  } else {
    // The largest strip's pictures have the list's shape: square for most sets, wider for some.
    const int largest = Info.narSizes.back();
    const int width = std::max(1, int(std::lround(double(largest) * List->Width() / std::max(height, 1))));
    pictures = std::make_shared<TStripPictures>(std::move(strip), width, QSize(List->Width(), height));
  }
  const int count = pictures->Count();
  List->AddDeferred(count, std::move(pictures));
}
