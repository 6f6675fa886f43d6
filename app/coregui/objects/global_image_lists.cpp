#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/image_strips.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/kx_image_list.h"

#include <map>
#include <memory>
#include <utility>

namespace {

using TLists = std::map<std::pair<int, int>, std::unique_ptr<TKxImageList>>;

// Draws the generators the list does not hold yet, in registry order.
void AppendGenerated(TKxImageList* list) {
  const TGlobalImagesRegistry& registry = GlobalImagesRegistry();
  for (int index = list->Count(); index < registry.StaticOffset() + registry.Count(); ++index)
    list->Add(registry.Generator(index)->GetImage(list->Width(), list->Height()));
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

TKxImageList* TGlobalImageLists::GetImageList(int nWidth, int nHeight) {
  auto& slot = Lists()[{nWidth, nHeight}];
  if (!slot) {
    slot = std::make_unique<TKxImageList>();
    slot->SetSize(nWidth, nHeight);
    LoadStaticImages(slot.get(), MainImageSet());
    AppendGenerated(slot.get());
  }
  return slot.get();
}
