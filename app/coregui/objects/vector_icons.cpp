#include "coregui/objects/vector_icons.h"

#include "coregui/objects/hermite_rescale.h"

#include <QApplication>
#include <QCache>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <stdexcept>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static void RegisterVectorIcons() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(vector_icons);
    return true;
  }();
  (void)registered;
}

QByteArray LoadEMFResource(const QString& ResName) {
  RegisterVectorIcons();
  QFile resource(QStringLiteral(":/EMF/") + ResName);
  if (!resource.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(ResName).toStdString());
  return resource.readAll();
}

QByteArray LoadEMFResourceRecolored(const QString& ResName, const std::vector<TColorTriplet>& OldColors,
                                    const std::vector<uint32_t>& NewColors) {
  if (OldColors.size() != NewColors.size()) return {};
  QByteArray data = LoadEMFResource(ResName);
  for (size_t i = 0; i < OldColors.size(); ++i) ReplaceSvgColor(data, OldColors[i], NewColors[i]);
  return data;
}

namespace {

// A channel's connector in its colour is asked for by the object tree, the channel's toolbar and
// the menus alike, each time drawn from the same bytes at the same size. The pictures depend on
// nothing else but the button face they are drawn on, so the latest ones are kept.
constexpr int kKeptPictures = 64;

QByteArray PictureKey(const QByteArray& Metafile, int nWidth, int nHeight, QRgb Face) {
  QByteArray key = Metafile;
  for (const int part : {nWidth, nHeight, int(Face)}) key.append(reinterpret_cast<const char*>(&part), sizeof part);
  return key;
}

QImage DrawMetafile(const QByteArray& Metafile, int nWidth, int nHeight, const QColor& Face) {
  QSvgRenderer renderer(Metafile);
  if (!renderer.isValid()) throw std::runtime_error("Invalid vector image");
  QImage large(std::max(nWidth, 1) * 4, std::max(nHeight, 1) * 4, QImage::Format_RGB32);
  large.fill(Face);
  {
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, large.width(), large.height()));
  }
  return HermiteRescale(large, nWidth, nHeight);
}

}  // namespace

QImage RenderMetafile(const QByteArray& Metafile, int nWidth, int nHeight) {
  // Drawn on the main thread only, as the image lists that ask for them.
  static QCache<QByteArray, QImage> kept(kKeptPictures);
  const QColor face = QApplication::palette().color(QPalette::Button);
  const QByteArray key = PictureKey(Metafile, nWidth, nHeight, face.rgba());
  if (const QImage* picture = kept.object(key)) return *picture;
  QImage picture = DrawMetafile(Metafile, nWidth, nHeight, face);
  kept.insert(key, new QImage(picture));
  return picture;
}
