#pragma once
// Static icons come in image strips, one per image set and icon height, the images side by side
// as wide as high; the top-left pixel of a strip is its transparent colour.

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

// The strip of the set at that height; a height without a strip throws std::runtime_error.
QImage LoadImageStrip(const TImageListInfo& Info, int nHeight);
// Empties the list and fills it with the set's images at the list's size: a strip of the list's
// height is cut as it is, otherwise each image of the largest strip is rescaled.
void LoadStaticImages(TKxImageList* List, const TImageListInfo& Info);
