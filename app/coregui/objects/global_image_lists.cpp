#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/image_list_source.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/png_image_list.h"

#include <map>
#include <memory>
#include <utility>

namespace {

using TLists = std::map<std::pair<int, int>, std::unique_ptr<TPNGImageList>>;

// The registered icons from one image index on, at one size. Every instrument channel registers
// its connector in its colour, and every list would draw it at once, though most lists never show
// it; the registry keeps its generators for the whole run, so the list may ask later.
class TGeneratedPictures : public TImageListSource {
 public:
  TGeneratedPictures(int FirstIndex, QSize Size) : FFirstIndex(FirstIndex), FSize(Size) {}

  QImage Image(int Index) const override {
    return GlobalImagesRegistry().Generator(FFirstIndex + Index)->GetImage(FSize.width(), FSize.height());
  }

 private:
  int FFirstIndex;
  QSize FSize;
};

// Appends the generators the list does not hold yet, in registry order, each drawn when first shown.
void AppendGenerated(TKxImageList* list) {
  const TGlobalImagesRegistry& registry = GlobalImagesRegistry();
  const int first = list->Count();
  list->AddDeferred(registry.StaticOffset() + registry.Count() - first,
                    std::make_shared<TGeneratedPictures>(first, QSize(list->Width(), list->Height())));
}

TLists& Lists() {
  static TLists lists;
  static const bool following = [] {
    GlobalImagesRegistry().OnImagesAdded = [](TGlobalImagesRegistry*) {
      for (auto& [size, list] : lists) AppendGenerated(list.get());
    };
    return true;
  }();
  (void)following;
  return lists;
}

}  // namespace

TPNGImageList* TGlobalImageLists::GetImageList(int nWidth, int nHeight) {
  TLists& lists = Lists();
  const auto found = lists.find({nWidth, nHeight});
  if (found != lists.end()) return found->second.get();
  auto list = std::make_unique<TPNGImageList>();
  list->SetSize(nWidth, nHeight);
  list->SetListID(MainImageSet());
  AppendGenerated(list.get());
  // Kept only once complete, so a missing resource leaves no half-filled list behind.
  return lists.emplace(std::make_pair(nWidth, nHeight), std::move(list)).first->second.get();
}
