#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Static icons come in image strips, "PNG" resources named after their image set and height
// ("ImgIconsPNG_16"), the images side by side; the top-left pixel of a strip is its transparent
// colour.

#include <QString>
#include <vector>

class QImage;
class TKxImageList;

struct TImageListInfo {
  QString sName;
  std::vector<int> narSizes;  // ascending heights with a strip
  int nImageCount = 0;
};

// The main image set of the global image lists, tool bars and menus.
const TImageListInfo& MainImageSet();
// The generator's waveform modes.
const TImageListInfo& GeneratorModeImageSet();
// The EMI block's toolbar.
const TImageListInfo& EMIToolbarImageSet();

// True when the program carries the "PNG" resource.
bool PNGResourceExists(const QString& ResName);
// The whole "PNG" resource as an opaque image; a missing resource throws std::runtime_error.
QImage LoadPNGResourceBitmap(const QString& ResName);
// Only the square image Index of the strip ResName, as high as the strip.
QImage LoadPNGResourceFrame(const QString& ResName, int Index);

// The strip resource a list of that height is filled from ("ImgIconsPNG_24"): the strip of its
// height, else the largest; empty for an empty set.
QString StaticImagesStrip(const TImageListInfo& Info, int Height);

// Empties the list and fills it with the set's images at the list's size: a strip of the list's
// height is cut into images of the list's width, otherwise each square image of the largest strip
// is rescaled to the list's height. The images are made when first read.
void LoadStaticImages(TKxImageList* List, const TImageListInfo& Info);
