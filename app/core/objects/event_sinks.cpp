/*
 * Connects a sink to the connection points of one or many sources and turns incoming dispatch
 * calls into DoInvoke calls with mapped arguments. Both sink kinds find a point through FindPoint,
 * advise themselves on it and keep the cookie, which a later Unadvise on that source needs.
 * TryConnect reports failure as a result, while Connect turns it into an exception naming the
 * concrete class. The multi-source sink keeps sources, cookies and connection counts in parallel
 * lists, so each change must touch all three.
 */
#include "core/objects/event_sinks.h"

#include "core/objects/exception.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>

// ---- TSinkBase ----

HRESULT TSinkBase::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  return GetOwnInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TSinkBase::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInterface::IID) {
    *obj = OwnUnknown();
    return true;
  }
  // Without the null check, a sink with no dispatch interface set would answer a query for the
  // null id.
  if (iid == IDispatch::IID || (iid == FDispSinkIID && !FDispSinkIID.isNull())) {
    *obj = static_cast<IDispatch*>(this);
    return true;
  }
  return false;
}

HRESULT TSinkBase::GetTypeInfoCount(int32_t* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}

HRESULT TSinkBase::GetTypeInfo(int32_t, int32_t, IInterface** typeInfo) {
  if (typeInfo) *typeInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT TSinkBase::Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams* params,
                          QVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) {
  // The flags must equal DISPATCH_METHOD exactly; a call that combines it with another flag is
  // refused too.
  if (flags != DISPATCH_METHOD)
    throw Exception(QStringLiteral("%1 only supports sinking of method calls!").arg(ClassName()));
  TDispParams none;
  TDispParams& p = params ? *params : none;
  std::vector<int32_t> argMap(p.cArgs);
  // Positional arguments arrive last first, so three of them map as 2, 1, 0. Named ones then
  // override: two arguments named 0 and 1 map as 0, 1 instead of 1, 0. Names outside the argument
  // range are ignored.
  for (uint32_t i = 0; i < p.cArgs; ++i) argMap[i] = int32_t(p.cArgs - 1 - i);
  for (uint32_t j = 0; j < p.cNamedArgs; ++j) {
    const int32_t named = p.rgdispidNamedArgs[j];
    if (named >= 0 && uint32_t(named) < p.cArgs) argMap[size_t(named)] = int32_t(j);
  }
  return DoInvoke(dispId, iid, localeId, flags, p, argMap, result, excepInfo, argErr);
}

QString TSinkBase::ClassName() const {
  // typeid on the object yields the most derived class; the demangled text is allocated with
  // malloc and hence freed with std::free.
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

HRESULT TSinkBase::FindPoint(IInterface* source, ComPtr<IConnectionPoint>& point) {
  ComPtr<IConnectionPointContainer> container;
  {
    void* out = nullptr;
    const HRESULT hr = source->QueryInterface(IConnectionPointContainer::IID, &out);
    if (Failed(hr)) return hr;
    container = ComPtr<IConnectionPointContainer>::Adopt(static_cast<IConnectionPointContainer*>(out));
  }
  IConnectionPoint* found = nullptr;
  HRESULT hr = container->FindConnectionPoint(FVTableSinkIID, &found);
  if (Failed(hr)) hr = container->FindConnectionPoint(FDispSinkIID, &found);
  if (Succeeded(hr)) point = ComPtr<IConnectionPoint>::Adopt(found);
  return hr;
}

void TSinkBase::ConnectOrRaise(const std::function<HRESULT()>& connect) {
  QString reason;
  try {
    const HRESULT hr = connect();
    if (Succeeded(hr)) return;
    // Turns the failed result into an exception, so both kinds of failure supply their reason
    // through the handlers below.
    OleCheck(hr);
  } catch (const Exception& e) {
    reason = e.Message();
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  throw Exception(QStringLiteral("Unable to connect %1.\r%2").arg(ClassName(), reason));
}

// ---- TBaseOneSink ----

TBaseOneSink::~TBaseOneSink() { Disconnect(); }

HRESULT TBaseOneSink::TryConnect(IInterface* source) {
  if (!source) return E_INVALIDARG;
  // Runs before the new source is tried, so a failed attempt leaves the sink unconnected; a null
  // source returns earlier and keeps the old connection.
  Disconnect();
  try {
    ComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, point);
    if (Failed(hr)) return hr;
    hr = point->Advise(OwnUnknown(), &FCookie);
    if (Succeeded(hr)) {
      // The point can stay uncounted because FSource holds the source while the connection lasts.
      FCP = point.get();
      FSource = source;
      AfterConnect();
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void TBaseOneSink::Connect(IInterface* source) {
  ConnectOrRaise([&] { return TryConnect(source); });
}

bool TBaseOneSink::Disconnect() {
  if (!FSource) return false;
  BeforeDisconnect();
  try {
    OleCheck(FCP->Unadvise(FCookie));
    FCP = nullptr;
    FSource.reset();
  } catch (...) {
    // The source may be half destroyed: forget it without releasing it.
    FCP = nullptr;
    FSource.detach();
  }
  AfterDisconnect();
  return true;
}

// ---- TBaseMultiSink ----

TBaseMultiSink::~TBaseMultiSink() {
  try {
    DisconnectAll();
  } catch (...) {
  }
}

int32_t TBaseMultiSink::IndexOf(IInterface* source) {
  IInterface* identity = Identity(source);
  const auto hint = FIndexHints.find(identity);
  if (hint == FIndexHints.end()) return -1;
  // Outward from the hint: a shift of k entries costs k steps.
  const int32_t count = SourceCount();
  // Removals can leave a hint past the end, so it is clamped. With hint 5 and the entry now at 3
  // in a list of eight, the loop tries 5, 4, 6, then 3, and stores 3 for the next lookup.
  const int32_t start = std::min(*hint, count - 1);
  for (int32_t distance = 0; distance < count; ++distance) {
    for (const int32_t index : {start - distance, start + distance}) {
      if (index >= 0 && index < count && FSources[index].get() == identity) {
        *hint = index;
        return index;
      }
    }
  }
  return -1;
}

HRESULT TBaseMultiSink::TryConnect(IInterface* source) {
  if (!source) return E_INVALIDARG;
  ComPtr<IInterface> identity = QueryAs<IInterface>(source);
  if (!identity) return E_NOINTERFACE;
  int32_t index = IndexOf(identity.get());
  HRESULT hr = S_OK;
  if (index >= 0) {
    // A listed source is not advised again, so one event still reaches the sink once however often
    // it is connected.
    ++FConnectionCount[index];
  } else {
    try {
      ComPtr<IConnectionPoint> point;
      hr = FindPoint(identity.get(), point);
      if (Failed(hr)) return hr;
      uint32_t cookie = 0;
      hr = point->Advise(OwnUnknown(), &cookie);
      if (Failed(hr)) return hr;
      FSources.append(identity);
      FCookies.append(cookie);
      FConnectionCount.append(1);
      index = SourceCount() - 1;
      FIndexHints.insert(identity.get(), index);
      SourceAdded(source, index);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  // Runs for repeated connections too, unlike SourceAdded, and outside the try block, so its
  // exceptions reach the caller.
  AfterConnect(source, index);
  return hr;
}

void TBaseMultiSink::Connect(IInterface* source) {
  ConnectOrRaise([&] { return TryConnect(source); });
}

bool TBaseMultiSink::Disconnect(IInterface* source) {
  const int32_t index = IndexOf(source);
  if (index < 0) return false;
  if (FConnectionCount[index] > 1) {
    --FConnectionCount[index];
  } else {
    // An unadvise failure is kept until the entry has left every list, then rethrown;
    // AfterDisconnect is skipped in that case.
    std::exception_ptr unadviseError;
    try {
      ComPtr<IConnectionPoint> point;
      if (Succeeded(FindPoint(FSources[index].get(), point))) OleCheck(point->Unadvise(FCookies[index]));
    } catch (...) {
      unadviseError = std::current_exception();
    }
    SourceRemoving(source, index);
    // Keeps the source alive through SourceRemoved, which receives the index the entry had before
    // removal.
    ComPtr<IInterface> removed = FSources.takeAt(index);
    FIndexHints.remove(removed.get());
    FCookies.removeAt(index);
    FConnectionCount.removeAt(index);
    SourceRemoved(source, index);
    if (unadviseError) std::rethrow_exception(unadviseError);
  }
  AfterDisconnect(source, index);
  return true;
}

void TBaseMultiSink::DisconnectAll() {
  // With each count at 1, one Disconnect removes a source outright; going from the end shifts no
  // other entry.
  for (auto& count : FConnectionCount) count = 1;
  while (SourceCount() > 0) {
    ComPtr<IInterface> last = FSources.last();
    Disconnect(last.get());
  }
}

void TBaseMultiSink::MoveSource(int32_t index, int32_t insertIndex) {
  // The hint must be written before the move, while index still names this entry. Moving 0 to 2
  // shifts entries 1 and 2 down by one; their hints stay as they are and IndexOf corrects them.
  FIndexHints.insert(FSources[index].get(), insertIndex);
  FSources.move(index, insertIndex);
  FCookies.move(index, insertIndex);
  FConnectionCount.move(index, insertIndex);
}
