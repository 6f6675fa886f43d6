/*
 * Recolours the vector data before rendering, so the new colour is already in place when the
 * shapes are drawn at the asked size.
 */
#include "coregui/objects/colored_resource_generator.h"

#include "coregui/objects/vector_icons.h"

QString TImageGeneratorColoredResourceEMF::GetID() const {
  // Only the digits are upper-cased; 0xFF gives "000000FF".
  return FResourceName + QLatin1Char('_') + QStringLiteral("%1").arg(FColor, 8, 16, QLatin1Char('0')).toUpper();
}

QImage TImageGeneratorColoredResourceEMF::GetImage(int nWidth, int nHeight) {
  const QByteArray metafile = FColor == NoColor
                                  ? LoadEMFResource(FResourceName)
                                  : LoadEMFResourceRecolored(FResourceName, {PlaceholderTriplet}, {FColor});
  return RenderMetafile(metafile, nWidth, nHeight);
}
