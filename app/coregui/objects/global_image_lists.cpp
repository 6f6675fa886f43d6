#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/kx_image_list.h"

#include <map>
#include <memory>
#include <utility>

namespace {

struct TSharedLists {
  std::map<std::pair<int, int>, std::unique_ptr<TKxImageList>> lists;
  TGlobalImageLists::TFiller filler;
};

TSharedLists& Shared() {
  static TSharedLists shared;
  return shared;
}

void Fill(TKxImageList* list) {
  list->Clear();
  if (Shared().filler) Shared().filler(list);
}

}  // namespace

TKxImageList* TGlobalImageLists::GetImageList(int nWidth, int nHeight) {
  auto& slot = Shared().lists[{nWidth, nHeight}];
  if (!slot) {
    slot = std::make_unique<TKxImageList>();
    slot->SetSize(nWidth, nHeight);
    Fill(slot.get());
  }
  return slot.get();
}

void TGlobalImageLists::SetFiller(TFiller filler) {
  Shared().filler = std::move(filler);
  for (auto& [size, list] : Shared().lists) Fill(list.get());
}
