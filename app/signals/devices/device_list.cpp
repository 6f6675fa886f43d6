/*
 * Ties together device items, the list that holds them and the searchers that fill it. An item
 * holds its open device through an object reference whose hiding and removal callbacks become
 * closing and closed events, and the list forwards these with itself as sender. A search has three
 * steps: begin and end run on the main thread, while the slow middle one may run on a worker that
 * reports back by a window message. Item and list events therefore need no locking as long as
 * devices are opened and closed on the main thread.
 */
#include "signals/devices/device_list.h"

#include "core/platform/message_queue.h"

#include <QDebug>

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

TCustomDeviceListItem::TCustomDeviceListItem()
    : FDeviceRef(new TObjectRef(nullptr, true), [](TObjectRef* ref) { ref->Free(); }) {
  FDeviceRef->OnObjectHiding = [this](TObjectRef*) { DoClosing(); };
  FDeviceRef->OnObjectRemoved = [this](TObjectRef*) { DoClosed(); };
}

TCustomDeviceListItem::~TCustomDeviceListItem() {
  // Fired first, while the item still holds its device. Subclass parts are already gone here, so a
  // closed notice from the steps below uses this class's DoClosed and UpdateCanOpen, not an
  // override.
  OnDestroy.Fire(this);
  // Dropping a held device still tells the listeners it closed; then the lists let the item go
  // while its events are still there.
  FDeviceRef->SetIFace(nullptr);
  // The callbacks capture this; cleared, they cannot reach a half-destroyed item when the
  // reference is freed.
  FDeviceRef->OnObjectHiding = nullptr;
  FDeviceRef->OnObjectRemoved = nullptr;
  FreeNotify();
}

void TCustomDeviceListItem::Open() {
  if (IsOpen()) return;
  bool taken = false;
  try {
    ComPtr<IInterface> device = OpenDevice();
    // A null device is no error: the item stays closed, without an opened notice or a log line.
    if (device) {
      FDeviceRef->SetIFace(device.get());
      taken = true;
    }
    // Comes before the opened notice so that its listeners already find CanOpen up to date.
    // Listeners of this change may close the device again, hence the second IsOpen test.
    UpdateCanOpen();
    if (IsOpen()) OnOpened.Fire(this);
  } catch (const std::exception& e) {
    qWarning("Opening the device %s failed: %s", qUtf8Printable(Name), e.what());
    // Never left open without its opened notice: drop the device again (firing the closed notice).
    if (taken && IsOpen()) {
      try {
        FDeviceRef->SetIFace(nullptr);
      } catch (const std::exception& again) {
        qWarning("Closing the device %s failed: %s", qUtf8Printable(Name), again.what());
      }
    }
  }
}

void TCustomDeviceListItem::Close() {
  if (!IsOpen()) return;
  // The item does not drop its reference itself; it asks the device to hide. A device without
  // IHideNotify is left open.
  if (ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(Device().get())) hide->HideNotify();
}

void TCustomDeviceListItem::DoClosed() {
  // Fired before CanOpen is updated, so closed listeners still see the earlier value.
  OnClosed.Fire(this);
  UpdateCanOpen();
}

void TCustomDeviceListItem::SetCanOpen(bool value) {
  if (value == FCanOpen) return;
  // Stored before the event, so that a listener reading CanOpen gets the new value.
  FCanOpen = value;
  OnCanOpenChanged.Fire(this);
}

TCustomDeviceList::TCustomDeviceList() {
  FItems.OnNotify = [this](TComponentListEx<TCustomDeviceListItem>&, TCustomDeviceListItem* item,
                           TListNotification action) { ItemsNotify(item, action); };
}

TCustomDeviceList::~TCustomDeviceList() { FItems.Clear(); }

void TCustomDeviceList::ItemsNotify(TCustomDeviceListItem* item, TListNotification action) {
  if (action == TListNotification::lnAdded) {
    item->OnCanOpenChanged.Add(this, &TCustomDeviceList::ItemCanOpenChanged);
    item->OnOpened.Add(this, &TCustomDeviceList::ItemOpened);
    item->OnClosing.Add(this, &TCustomDeviceList::ItemClosing);
    item->OnClosed.Add(this, &TCustomDeviceList::ItemClosed);
    // Remembered before the added notice because a listener may open the item there, which
    // ItemOpened already forwards. Only an item that arrived open, and still is, gets its opened
    // notice from here, so no opening is reported twice.
    const bool wasOpen = item->IsOpen();
    OnItemAdded.Fire(this, item);
    if (wasOpen && item->IsOpen()) OnDeviceOpened.Fire(this, item);
    return;
  }
  // Whatever is not an addition is handled as a removal. Unhooking comes first, so the removed
  // notice is the last the list reports of this item.
  item->OnCanOpenChanged.Remove(this, &TCustomDeviceList::ItemCanOpenChanged);
  item->OnOpened.Remove(this, &TCustomDeviceList::ItemOpened);
  item->OnClosing.Remove(this, &TCustomDeviceList::ItemClosing);
  item->OnClosed.Remove(this, &TCustomDeviceList::ItemClosed);
  OnItemRemoved.Fire(this, item);
}

std::vector<ComPtr<IInterface>> TCustomDeviceList::GetOpenDevices(TDeviceKinds kinds) {
  std::vector<ComPtr<IInterface>> devices;
  for (int32_t i = 0; i < FItems.Count(); ++i) {
    TCustomDeviceListItem* item = FItems.Item(i);
    // One shared bit is enough: asking for generators (2) matches an item of both kinds (3 & 2 =
    // 2) but not a pure scope (1 & 2 = 0).
    if ((item->Kinds & kinds) && item->IsOpen()) devices.push_back(item->Device());
  }
  return devices;
}

// The thread of one background search and the window through which its end reaches the main
// thread.
struct TCustomDeviceListItemSearcher::TBackgroundSearch {
  static constexpr uint32_t kMsgSearched = kWmUser + 1;

  explicit TBackgroundSearch(TCustomDeviceListItemSearcher& searcher)
      : window([&searcher](const TMessage& message) {
          if (message.Msg == kMsgSearched) searcher.SearchEnded();
          return intptr_t(0);
        }) {}
  ~TBackgroundSearch() {
    // Destroying a joinable std::thread ends the program. Joining in the body also keeps the
    // window alive until the worker has posted its message.
    if (thread.joinable()) thread.join();
  }

  TMessageWindow window;
  std::thread thread;
  std::vector<std::function<void()>> done;
};

TCustomDeviceListItemSearcher::TCustomDeviceListItemSearcher(TCustomDeviceList* deviceList) : FDeviceList(deviceList) {}

// A subclass's StopSearch is out of reach by now, so a subclass that overrides it calls
// AbandonBackgroundSearch in its own destructor. This second call then finds no search and does
// nothing.
TCustomDeviceListItemSearcher::~TCustomDeviceListItemSearcher() { AbandonBackgroundSearch(); }

void TCustomDeviceListItemSearcher::AbandonBackgroundSearch() {
  // StopSearch has to come before the reset, which waits for the thread.
  if (FSearch && FSearch->thread.joinable()) StopSearch();
  FSearch.reset();
}

void TCustomDeviceListItemSearcher::Update(bool direct) {
  if (!direct) return;
  BeginSearch();
  if (const std::function<void()> work = SearchWork()) work();
  EndSearch();
}

void TCustomDeviceListItemSearcher::UpdateInBackground(std::function<void()> done) {
  if (!FSearch) FSearch = std::make_unique<TBackgroundSearch>(*this);
  FSearch->done.push_back(std::move(done));
  // The thread stays joinable until SearchEnded joins it, so this also covers a search whose work
  // is over but whose message has not been handled.
  if (FSearch->thread.joinable()) return;  // the running search answers this call too
  BeginSearch();
  // SearchWork is called here, on the main thread; the worker gets just the returned function and
  // the window handle, not the searcher.
  std::function<void()> search = [work = SearchWork(), window = FSearch->window.Handle()] {
    // An exception leaving a thread's function would end the program. Caught here, it also cannot
    // skip the message below, without which the callbacks would never run.
    try {
      if (work) work();
    } catch (const std::exception& e) {
      qWarning("The search for devices failed: %s", e.what());
    } catch (...) {
      qWarning("The search for devices failed");
    }
    PostMessage(window, TBackgroundSearch::kMsgSearched);
  };
  try {
    FSearch->thread = std::thread(search);
  } catch (const std::system_error&) {
    search();  // no thread to spare: the search holds the main thread up as a direct one does
  }
}

void TCustomDeviceListItemSearcher::SearchEnded() {
  // Not joinable when the search had to run without a thread. After the join a new search can
  // start, even from one of the callbacks below.
  if (FSearch->thread.joinable()) FSearch->thread.join();
  // Moved out first, so a callback that asks for another search adds to a fresh list and not to
  // the one being walked.
  const std::vector<std::function<void()>> done = std::exchange(FSearch->done, {});
  // Whoever waits for the search hears of its end also when taking in the devices failed.
  try {
    EndSearch();
  } catch (const std::exception& e) {
    qWarning("Taking in the devices found failed: %s", e.what());
  }
  for (const std::function<void()>& callback : done)
    if (callback) callback();
}

void TCustomDeviceListItemSearcher::AddItem(TCustomDeviceListItem* item) {
  FDeviceList->Items().Add(item);
  FItems.Add(item);
}

TDeviceList::~TDeviceList() {
  // The items go first (each leaving with its notices), then the searchers.
  Items().Clear();
  FSearchers.Clear();
}

void TDeviceList::Update(bool direct) {
  // Direct searches run one after another, so their waiting times add up; UpdateInBackground lets
  // them overlap.
  for (int32_t i = 0; i < FSearchers.Count(); ++i) FSearchers.Item(i)->Update(direct);
}

void TDeviceList::UpdateLocal() {
  for (int32_t i = 0; i < FSearchers.Count(); ++i) FSearchers.Item(i)->UpdateLocal();
}

void TDeviceList::UpdateInBackground(std::function<void()> done) {
  const int32_t count = FSearchers.Count();
  if (count == 0) {
    // With no searcher nothing would ever count down, so done runs at once, before this call
    // returns.
    if (done) done();
    return;
  }
  // Shared by the callbacks of all searchers, which outlive this call. They run on the main
  // thread, so a plain integer will do: with three searchers it goes 3, 2, 1, 0 and the last one
  // calls done.
  auto remaining = std::make_shared<int32_t>(count);
  auto last = std::make_shared<std::function<void()>>(std::move(done));
  for (int32_t i = 0; i < count; ++i)
    FSearchers.Item(i)->UpdateInBackground([remaining, last] {
      if (--*remaining == 0 && *last) (*last)();
    });
}

TDeviceList& GetDeviceList() {
  static TDeviceList list;
  return list;
}

QString DeviceListItemDisplayName(const TCustomDeviceListItem& item) {
  return item.NameShort + "(" + QString::number(item.Number) + ")";
}
