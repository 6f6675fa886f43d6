#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/image_strips.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/png_image_list.h"

#include <map>
#include <memory>
#include <utility>

namespace {

using TLists = std::map<std::pair<int, int>, std::unique_ptr<TPNGImageList>>;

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
