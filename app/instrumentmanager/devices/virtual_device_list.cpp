/*
 * Presents the items of a parent device list as entries, each of which may bundle several items.
 * Items with the same number and location share an entry, and a combined instrument's entry also
 * takes the instruments whose numbers it contains. The list follows the parent's add and remove
 * events, merging or splitting entries as combined instruments come and go. An entry derives its
 * name, number, location and state from its members and passes opening and closing on to them.
 * Entries only refer to their members, so the parent list must outlive this one.
 */
#include "instrumentmanager/devices/virtual_device_list.h"

#include "binding/device_list_searcher.h"
#include "binding/libkorvex_routines.h"
#include "signals/devices/custom_device.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"

#include <libkorvex-hw.h>

#include <algorithm>

TVirtualDeviceListItem::TVirtualDeviceListItem(TCustomDeviceListItem* item) { AddItem(item); }

// Members are not deleted; RemoveItem takes this entry's handlers off them, since they live on in
// the parent list.
TVirtualDeviceListItem::~TVirtualDeviceListItem() {
  FreeNotify();
  while (!FItems.empty()) RemoveItem(FItems.front());
}

bool TVirtualDeviceListItem::HasMember(const TCustomDeviceListItem* item) const {
  return std::find(FItems.begin(), FItems.end(), item) != FItems.end();
}

TCustomDeviceListItem* TVirtualDeviceListItem::CombinedMember() const {
  const auto found = std::find_if(FItems.begin(), FItems.end(), [](const TCustomDeviceListItem* member) {
    return member->ID == TVirtualDeviceList::kCombinedProductID;
  });
  return found == FItems.end() ? nullptr : *found;
}

// A member already held is ignored, so its handlers are not added twice. The item is stored before
// the updates, which are computed from the members.
void TVirtualDeviceListItem::AddItem(TCustomDeviceListItem* item) {
  if (HasMember(item)) return;
  item->OnOpened.Add(this, &TVirtualDeviceListItem::MemberOpened);
  item->OnCanOpenChanged.Add(this, &TVirtualDeviceListItem::MemberCanOpenChanged);
  FItems.push_back(item);
  UpdateProperties();
  UpdateCanOpen();
  // Once Open has been called, a member that joins later is opened too, until Close clears the
  // flag. A member that cannot open at this point is skipped.
  if (FAutoOpen && item->CanOpen()) item->Open();
}

void TVirtualDeviceListItem::RemoveItem(TCustomDeviceListItem* item) {
  const auto found = std::find(FItems.begin(), FItems.end(), item);
  if (found == FItems.end()) return;
  item->OnOpened.Remove(this, &TVirtualDeviceListItem::MemberOpened);
  item->OnCanOpenChanged.Remove(this, &TVirtualDeviceListItem::MemberCanOpenChanged);
  FItems.erase(found);
  UpdateProperties();
}

void TVirtualDeviceListItem::Open() {
  // Set before the members open, so that one joining during the loop is opened by AddItem, as the
  // copy below does not contain it.
  FAutoOpen = true;
  // A member's opening may add or remove members: walk a copy.
  const std::vector<TCustomDeviceListItem*> members = FItems;
  for (TCustomDeviceListItem* member : members)
    if (HasMember(member)) member->Open();
}

void TVirtualDeviceListItem::Close() {
  FAutoOpen = false;
  const std::vector<TCustomDeviceListItem*> members = FItems;
  // Closes in the reverse order of opening. The membership test skips an item that has left the
  // entry because another one closed.
  for (auto member = members.rbegin(); member != members.rend(); ++member)
    if (HasMember(*member)) (*member)->Close();
}

bool TVirtualDeviceListItem::IsOpen() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](const TCustomDeviceListItem* member) { return member->IsOpen(); });
}

QString TVirtualDeviceListItem::OpenedBy() const {
  for (const TCustomDeviceListItem* member : FItems)
    if (QString by = member->OpenedBy(); !by.isEmpty()) return by;
  return QString();
}

void TVirtualDeviceListItem::UpdateCanOpen() {
  SetCanOpen(
      std::any_of(FItems.begin(), FItems.end(), [](const TCustomDeviceListItem* member) { return member->CanOpen(); }));
}

// Fires for each member that opens, so opening one entry can report several times: twice when the
// combined member and one other open.
void TVirtualDeviceListItem::MemberOpened(TCustomDeviceListItem* /*member*/) { OnOpened.Fire(this); }

// Starts from the first member and merges in the rest: kinds are united, while a combined member
// overrides name, number, ID and demo state wherever it stands. With members 11 and 900, the
// latter combined, the entry's number is 900.
void TVirtualDeviceListItem::UpdateProperties() {
  // An entry that lost its last member keeps its former values, so it can still be identified
  // while it is being removed.
  if (FItems.empty()) return;
  const TCustomDeviceListItem* first = FItems.front();
  Kinds = first->Kinds;
  Name = first->Name;
  NameShort = first->NameShort;
  Number = first->Number;
  ID = first->ID;
  Location = first->Location;
  IsDemo = first->IsDemo;
  for (size_t i = 1; i < FItems.size(); ++i) {
    const TCustomDeviceListItem* member = FItems[i];
    Kinds |= member->Kinds;
    if (member->ID == TVirtualDeviceList::kCombinedProductID) {
      Name = member->Name;
      NameShort = member->NameShort;
      Number = member->Number;
      IsDemo = member->IsDemo;
      ID = TVirtualDeviceList::kCombinedProductID;
    }
    // One differing location clears it for good: a later member either differs from null as well
    // or has none itself.
    if (!SameObject(member->Location.get(), Location.get())) Location = nullptr;
  }
}

// Asks the device itself if it is a combined instrument, and otherwise looks the item up by serial
// number in the hardware library. If neither applies or the library has no such entry, the result
// is empty.
QList<uint32_t> GetContainedSerialNumbers(TCustomDeviceListItem* item) {
  QList<uint32_t> numbers;
  if (const ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(item->Device().get())) {
    for (int32_t i = 0; i < combined->GetInstrumentCount(); ++i)
      if (const ComPtr<IKXDevice> member = QueryAs<IKXDevice>(combined->GetInstrument(i).get()))
        numbers << member->GetNumber();
  } else if (dynamic_cast<TDeviceListItemLibKorvex*>(item)) {
    if (const korvex_hw_handle entry = LibKorvex().devicelist_get_item_by_serial_number(item->Number)) {
      numbers = KorvexHwDeviceListItemGetContainedSerialNumbers(entry);
      // The handle from the lookup belongs to this function and must be closed once the numbers
      // have been read.
      LibKorvex().object_close(entry);
    }
  }
  return numbers;
}

TVirtualDeviceList::TVirtualDeviceList(TCustomDeviceList* parentList, TContainedSerialNumbers containedSerialNumbers)
    : FParentList(parentList ? parentList : &GetDeviceList()),
      FContainedSerialNumbers(std::move(containedSerialNumbers)) {
  // Replays what the parent already holds before subscribing, in the parent's order, so that each
  // item is taken once and by the same rules as later ones.
  for (int32_t i = 0; i < FParentList->Items().Count(); ++i) ParentItemAdded(FParentList, FParentList->Items().Item(i));
  FParentList->OnItemAdded.Add(this, &TVirtualDeviceList::ParentItemAdded);
  FParentList->OnItemRemoved.Add(this, &TVirtualDeviceList::ParentItemRemoved);
}

TVirtualDeviceList::~TVirtualDeviceList() {
  // Destroying the entries takes their handlers off the parent's items, which therefore must still
  // exist.
  Items().Clear();
  FParentList->OnItemAdded.Remove(this, &TVirtualDeviceList::ParentItemAdded);
  FParentList->OnItemRemoved.Remove(this, &TVirtualDeviceList::ParentItemRemoved);
}

TVirtualDeviceListItem* TVirtualDeviceList::VirtualItem(int32_t index) {
  return static_cast<TVirtualDeviceListItem*>(Items().Item(index));
}

// Returns the first match. Entries at different locations may share a number, so this does not
// find the holder of a particular item.
TVirtualDeviceListItem* TVirtualDeviceList::FindByNumber(uint32_t number) {
  for (int32_t i = 0; i < Items().Count(); ++i)
    if (TVirtualDeviceListItem* item = VirtualItem(i); item->Number == number) return item;
  return nullptr;
}

bool TVirtualDeviceList::ContainsSerialNumber(const TVirtualDeviceListItem* item, uint32_t number) {
  if (item->ID != kCombinedProductID) return false;
  TCustomDeviceListItem* combined = item->CombinedMember();
  return combined && FContainedSerialNumbers && FContainedSerialNumbers(combined).contains(number);
}

// Containment counts regardless of location. If a combined entry 900 contains 11 and 12, an added
// 11 joins it from anywhere, while 77 needs an entry with its own number and location.
TVirtualDeviceListItem* TVirtualDeviceList::FindJoinable(const TCustomDeviceListItem* item) {
  for (int32_t i = 0; i < Items().Count(); ++i) {
    TVirtualDeviceListItem* candidate = VirtualItem(i);
    if ((candidate->Number == item->Number && SameObject(candidate->Location.get(), item->Location.get())) ||
        ContainsSerialNumber(candidate, item->Number))
      return candidate;
  }
  return nullptr;
}

TVirtualDeviceListItem* TVirtualDeviceList::FindHolder(const TCustomDeviceListItem* item) {
  for (int32_t i = 0; i < Items().Count(); ++i)
    if (TVirtualDeviceListItem* candidate = VirtualItem(i); candidate->HasMember(item)) return candidate;
  return nullptr;
}

// Builds the entry outside the list and moves the members of the contained instruments' entries
// into it. Numbers without an entry are skipped; such an instrument joins through FindJoinable
// when it arrives.
void TVirtualDeviceList::AddCombined(TCustomDeviceListItem* item) {
  auto* combined = new TVirtualDeviceListItem(item);
  const QList<uint32_t> numbers = FContainedSerialNumbers ? FContainedSerialNumbers(item) : QList<uint32_t>();
  for (const uint32_t number : numbers) {
    TVirtualDeviceListItem* found = FindByNumber(number);
    if (!found) continue;
    const std::vector<TCustomDeviceListItem*> members = found->Items();
    for (TCustomDeviceListItem* member : members) combined->AddItem(member);
    // Removed only after its members were taken over, and before the combined entry is added, so
    // listeners see the old entries go first.
    Items().Remove(found);
  }
  Items().Add(combined);
  // A member may have been open already. Opening the whole entry then brings in the remaining
  // members and also those that join later.
  if (combined->IsOpen() && combined->CanOpen()) combined->Open();
}

void TVirtualDeviceList::ParentItemAdded(TCustomDeviceList* /*sender*/, TCustomDeviceListItem* item) {
  if (item->ID == kCombinedProductID) return AddCombined(item);
  if (TVirtualDeviceListItem* joined = FindJoinable(item))
    joined->AddItem(item);
  else
    Items().Add(new TVirtualDeviceListItem(item));
}

void TVirtualDeviceList::ParentItemRemoved(TCustomDeviceList* sender, TCustomDeviceListItem* item) {
  // The entry that holds the item: by number alone an entry of the same number elsewhere
  // could be taken, which does not hold it.
  TVirtualDeviceListItem* holder = FindHolder(item);
  if (!holder) return;
  // RemoveItem recomputes the ID, so the old one must be kept to notice that the combined member
  // has left. If that was the only member, the ID stays as it was and the entry is removed as
  // empty below.
  const uint32_t formerID = holder->ID;
  holder->RemoveItem(item);
  if (formerID == kCombinedProductID && holder->ID != kCombinedProductID) {
    // The entry must be out of the list before its members are added again, or they could be
    // matched with it. The members are copied first because the entry is deleted. Each then finds
    // or founds an entry by the usual rules, so those with equal number and location stay
    // together.
    Items().Extract(holder);
    const std::vector<TCustomDeviceListItem*> members = holder->Items();
    delete holder;
    for (TCustomDeviceListItem* member : members) ParentItemAdded(sender, member);
  } else if (holder->Items().empty()) {
    Items().Remove(holder);
  }
}

// The first call builds the list with entries for what the parent holds by then; later items
// arrive through its handlers.
TVirtualDeviceList& VirtualDeviceList() {
  // Kept until the process ends: torn down among the static objects, its entries would close
  // devices after the services those devices use (busy counter, colour pool) have gone.
  static TVirtualDeviceList* const list = new TVirtualDeviceList;
  return *list;
}
