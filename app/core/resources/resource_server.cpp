#include "core/resources/resource_server.h"

#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "core/resources/chunk_items.h"
#include "core/resources/data_files.h"
#include "core/resources/file_system_routines.h"
#include "core/resources/item_collections.h"
#include "core/routines/stream_types.h"
#include "core/routines/variant_array.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <functional>

namespace {

QString& ResourceFolderOverride() {
  static QString folder;
  return folder;
}

// Automation results: an exception carrying its own code keeps it, any other is E_UNEXPECTED.
HRESULT Guarded(const std::function<void()>& body) {
  try {
    body();
    return S_OK;
  } catch (const EOleError& e) {
    return e.Code();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

[[noreturn]] void InvalidArgument() { throw EOleError(E_INVALIDARG, QStringLiteral("Invalid argument")); }

bool IsStringTableType(const QString& type) { return type == u"DWST" || type == u"DWUS"; }

// Deep equality of path arrays: ordinals by value, one-dimensional arrays with equal bounds
// element by element; anything else, or a failure, is unequal.
bool PathsEqual(const QVariant& a, const QVariant& b) {
  try {
    if (VarIsOrdinal(a) && VarIsOrdinal(b)) return VarToInt64(a) == VarToInt64(b);
    if (VarArrayDimCount(a) != 1 || VarArrayDimCount(b) != 1) return false;
    const TVarArray& x = VarArrayRef(a);
    const TVarArray& y = VarArrayRef(b);
    if (x.LowBound(1) != y.LowBound(1) || x.HighBound(1) != y.HighBound(1)) return false;
    for (int32_t i = x.LowBound(1); i <= x.HighBound(1); ++i)
      if (!PathsEqual(x.Get({i}), y.Get({i}))) return false;
    return true;
  } catch (...) {
    return false;
  }
}

QString ItemTypeOf(IItems* items) {
  QString type;
  ItemsCheck(items->Get_ItemType(&type));
  return type;
}

// Adds every (ID, text) of a string table; present IDs and empty texts are kept out by Add.
void CopyStringTable(IItems* from, IIDItemsWrite* to) {
  ComPtr<IIDItems> table = QueryAs<IIDItems>(from);
  if (!table) InvalidArgument();
  int32_t count = 0;
  ItemsCheck(table->Get_Count(&count));
  QVariant ids, texts;
  ItemsCheck(table->Get_IDs(ItemsIndexRange(0, count - 1), &ids));
  ItemsCheck(table->Get_Items(ItemsIndexRange(0, count - 1), &texts));
  const TVarArray& idArray = VarArrayRef(ids);
  const TVarArray& textArray = VarArrayRef(texts);
  for (int32_t i = 0; i < count; ++i) {
    int32_t index = 0;
    ItemsCheck(to->Add(uint32_t(VarToInt64(idArray.Get({i}))), textArray.Get({i}), &index));
  }
}

QByteArray EmptyResourceFile() {
  QByteArray data;
  auto u32 = [&](uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
  };
  data.append("RIFF");
  u32(4 + 8 + 16);
  data.append("KXREGINF");
  u32(16);
  u32(0);  // version 0, reserved 0
  u32(0);  // item ID of the root
  data.append("RIFFGRP ");
  return data;
}

}  // namespace

QString ResourceFolder() {
  const QString& folder = ResourceFolderOverride();
  if (!folder.isEmpty()) return folder;
  const QString found = FindDataFile(QLatin1String(kResourceFileName));
  return found.isEmpty() ? ApplicationExeFolder() : EnsureTrailingBackslash(QFileInfo(found).absolutePath());
}

void SetResourceFolder(const QString& folder) {
  ResourceFolderOverride() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ResourceFileName() { return ResourceFolder() + QLatin1String(kResourceFileName); }

TKorvexServer::TKorvexServer() : TOwnInterfacedObjectDispatch(nullptr), FConnectionPoints(OwnUnknown()) {}

TKorvexServer::~TKorvexServer() = default;

bool TKorvexServer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKorvexServerInternal::IID) return Provide<IKorvexServerInternal>(this, obj);
  if (iid == IObjectContainer::IID) return Provide<IObjectContainer>(this, obj);
  if (iid == IKorvexServer::IID) return Provide<IKorvexServer>(this, obj);
  if (iid == IDispatch::IID) return Provide<IDispatch>(this, obj);
  if (iid == IConnectionPointContainer::IID) return Provide<IConnectionPointContainer>(&FConnectionPoints, obj);
  return TOwnInterfacedObjectDispatch::GetOwnInterface(iid, obj);
}

ComPtr<IIDItems> TKorvexServer::Root() {
  if (FRootVar) return QueryAs<IIDItems>(FRootVar);
  const QString fileName = ResourceFileName();
  if (!QFileInfo::exists(fileName)) return {};
  try {
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(new TFileStream(fileName, TFileStream::Mode::Read), true, false));
    PChunkItem first = iff->Root() ? iff->Root()->pDeeper : nullptr;
    if (!first || !(first->sID == TFourChars("RIFF")) || !(first->sTypeID == TFourChars("KXRE"))) return {};
    FIFF = iff;
    ComPtr<TIFFGroupItems> root(NewObject<TIFFGroupItems>(this, iff.get(), first));
    FRootVar = root->OwnUnknown();
    return QueryAs<IIDItems>(FRootVar);
  } catch (...) {
    FIFF.reset();
    return {};
  }
}

void TKorvexServer::ObjectDestroyed(IInterface* object) {
  if (object && object == FRootVar) {
    FRootVar = nullptr;
    FIFF.reset();  // closes the file once no collection of it is left
    return;
  }
  const qsizetype index = FCombiRefs.indexOf(object);
  if (index < 0) return;
  FCombiRefs.removeAt(index);
  FCombiIDs.removeAt(index);
}

ComPtr<IItems> TKorvexServer::ResolvePath(IIDItems* root, const QVariant& path) {
  auto lookUp = [](IIDItems* in, const QVariant& id) {
    QVariant value;
    ItemsCheck(in->Get_FID(id, &value));
    return VarToInterface(value);
  };
  if (!VarIsArray(path)) return QueryAs<IItems>(lookUp(root, path).get());
  const TVarArray& ids = VarArrayRef(path);
  ComPtr<IIDItems> current(root);
  for (int32_t i = ids.LowBound(1); i < ids.HighBound(1); ++i) {
    current = QueryAs<IIDItems>(lookUp(current.get(), ids.Get({i})).get());
    if (!current) InvalidArgument();
  }
  return QueryAs<IItems>(lookUp(current.get(), ids.Get({ids.HighBound(1)})).get());
}

ComPtr<IItems> TKorvexServer::CombinedItems(const QVariant& paths) {
  ComPtr<IIDItems> root = Root();
  if (!root) return {};
  if (!VarIsArray(paths) || VarArrayDimCount(paths) != 1) InvalidArgument();
  for (qsizetype i = 0; i < FCombiIDs.size(); ++i)
    if (PathsEqual(paths, FCombiIDs[i])) return QueryAs<IItems>(FCombiRefs[i]);

  const TVarArray& list = VarArrayRef(paths);
  ComPtr<IItems> first = ResolvePath(root.get(), list.Get({list.LowBound(1)}));
  const QString firstType = first ? ItemTypeOf(first.get()) : QString();
  ComPtr<TIDWideStringItems> result;
  if (IsStringTableType(firstType)) {
    result = NewObject<TIDWideStringItems>(this);
    CopyStringTable(first.get(), result.get());
    for (int32_t i = list.LowBound(1) + 1; i <= list.HighBound(1); ++i) {
      try {
        ComPtr<IItems> next = ResolvePath(root.get(), list.Get({i}));
        if (!next) continue;
        const QString type = ItemTypeOf(next.get());
        if (type != firstType && !(IsStringTableType(type) && IsStringTableType(firstType))) continue;
        CopyStringTable(next.get(), result.get());
      } catch (...) {
        // A path that cannot be resolved or copied is skipped.
      }
    }
  }
  FCombiIDs.append(paths);
  FCombiRefs.append(result ? result->OwnUnknown() : nullptr);
  return result ? QueryAs<IItems>(result->OwnUnknown()) : ComPtr<IItems>();
}

HRESULT TKorvexServer::Get_Root(IIDItems** root) {
  if (!root) return E_POINTER;
  *root = nullptr;
  return Guarded([&] { *root = Root().detach(); });
}

HRESULT TKorvexServer::GetCombinedItems(const QVariant& paths, IItems** items) {
  if (!items) return E_POINTER;
  *items = nullptr;
  return Guarded([&] { *items = CombinedItems(paths).detach(); });
}

HRESULT TKorvexServer::CreateResourceFile() {
  const QString fileName = ResourceFileName();
  if (!QFileInfo::exists(fileName)) CreateEmptyResourceFile(fileName);
  return S_OK;
}

bool CreateEmptyResourceFile(const QString& fileName) {
  QSaveFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(EmptyResourceFile()) >= 0 && file.commit();
}

ComPtr<IKorvexServer> CreateResourceServer() {
  return QueryAs<IKorvexServer>(NewObject<TKorvexServer>()->OwnUnknown());
}
