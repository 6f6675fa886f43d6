/*
 * Implements collections that callers address by index or by ID through COM-style interfaces.
 * Calls enter through HRESULT methods, which run their work inside GuardedAsUnexpected, so an
 * exception reaches the caller as E_UNEXPECTED. ClassifyArgument sorts an index or ID argument
 * into single, list or range, and the answer takes the matching shape: one value or an array.
 * FList holds the IDs or plain numbers. TGroupItems and TIDWideStringItems keep a second list
 * beside it, and one position must mean the same item in both, so each addition or removal has to
 * touch both.
 */
#include "core/resources/item_collections.h"

#include "core/objects/exception.h"
#include "core/routines/variant_array.h"

#include <functional>

namespace {

// The interface boundary: nothing leaves an operation but its result code.
HRESULT GuardedAsUnexpected(const std::function<void()>& body) {
  // Results written before a throw are not rolled back, so callers of this helper preset their
  // outputs where a failed call must show a defined value.
  try {
    body();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The three forms of an index or ID argument.
struct IndexArgument {
  enum Kind { kSingle, kList, kRange, kOther } kind = kOther;
  const TVarArray* list = nullptr;
  int32_t from = 0;   // range start
  int32_t count = 0;  // list or range length
};

// An ordinal is a single index, a one-dimensional array a list, and a two-dimensional array a
// range with its start at {0, 0} and its inclusive end at {1, 0}. Anything else stays kOther. For
// a list the result points into arg, so arg must outlive it.
IndexArgument ClassifyArgument(const QVariant& arg) {
  IndexArgument a;
  if (VarIsOrdinal(arg)) {
    a.kind = IndexArgument::kSingle;
  } else if (VarIsArray(arg)) {
    const TVarArray& array = VarArrayRef(arg);
    if (array.DimCount() == 1) {
      a.kind = IndexArgument::kList;
      a.list = &array;
      a.count = array.HighBound(1) - array.LowBound(1) + 1;
    } else if (array.DimCount() == 2) {
      a.kind = IndexArgument::kRange;
      a.from = VarToInt32(array.Get({0, 0}));
      // The subtraction runs in 64 bits before narrowing. Start 5 and end 7 give 3; end 4 gives 0,
      // an empty range; end 3 gives -1 and is refused below.
      a.count = int32_t(VarToInt64(array.Get({1, 0})) - a.from + 1);
      if (a.count < 0) throw EVariantError(QStringLiteral("Range end lies before its start"));
    }
  }
  return a;
}

// The argument element answered by result element k of a list or range.
QVariant ArgumentElement(const IndexArgument& a, int32_t k) {
  // k counts from 0, while the caller's array may start elsewhere, so its lower bound is added.
  if (a.kind == IndexArgument::kList) return a.list->Get({a.list->LowBound(1) + k});
  return QVariant(a.from + k);
}

TVarArray ResultArray(int32_t count, QMetaType elementType = QMetaType()) {
  return TVarArray({{0, count}}, elementType);
}

}  // namespace

void ItemsCheck(HRESULT hr) { OleCheck(hr); }

// Builds the range form that ClassifyArgument recognises, with last included: (2, 4) stands for
// the indexes 2, 3 and 4.
QVariant ItemsIndexRange(int32_t first, int32_t last) {
  QVariant range = VarArrayCreate({{0, 2}, {0, 1}});
  VarArrayRef(range).Put({0, 0}, first);
  VarArrayRef(range).Put({1, 0}, last);
  return range;
}

// ---- TKXItems ----

TKXItems::TKXItems(IObjectContainer* container) : TOwnInterfacedObjectDispatch(nullptr), FContainer(container) {}

// Each class answers for the interfaces it adds and passes the rest to its base, so the chain ends
// in TOwnInterfacedObjectDispatch.
bool TKXItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IItems::IID) return Provide<IItems>(this, obj);
  if (iid == IDispatch::IID) return Provide<IDispatch>(this, obj);
  return TOwnInterfacedObjectDispatch::GetOwnInterface(iid, obj);
}

void TKXItems::AfterConstruction() {
  // Loaded while the construction count still protects the object.
  LoadItems();
  TOwnInterfacedObjectDispatch::AfterConstruction();
}

void TKXItems::BeforeDestruction() {
  TOwnInterfacedObjectDispatch::BeforeDestruction();
  // The container forgets us before we let go of it, so it cannot die first.
  if (FContainer) FContainer->ObjectDestroyed(OwnUnknown());
}

void TKXItems::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TKXItems::Remove(int32_t index) {
  CheckIndex(index);
  FList.removeAt(index);
}

void TKXItems::ClearItems() { FList.clear(); }

HRESULT TKXItems::Get_Count(int32_t* count) {
  if (!count) return E_POINTER;
  return GuardedAsUnexpected([&] { *count = Count(); });
}

// An index outside the list is no error: the GetItem versions below leave the value untouched, so
// it stays empty. An array element that is not a number does fail the whole call, and the array
// result is then not assigned.
HRESULT TKXItems::Get_Items(const QVariant& index, QVariant* value) {
  if (!value) return E_POINTER;
  *value = QVariant();
  return GuardedAsUnexpected([&] {
    const IndexArgument a = ClassifyArgument(index);
    if (a.kind == IndexArgument::kSingle) {
      GetItem(VarToInt32(index), *value);
    } else if (a.kind != IndexArgument::kOther) {
      TVarArray result = ResultArray(a.count);
      for (int32_t k = 0; k < a.count; ++k) {
        // A fresh variant for each element; a shared one would repeat the previous item where
        // GetItem leaves its argument alone.
        QVariant item;
        GetItem(VarToInt32(ArgumentElement(a, k)), item);
        result.Put({k}, item);
      }
      *value = QVariant::fromValue(result);
    }
  });
}

HRESULT TKXItems::Get_ItemType(QString* typeCode) {
  if (!typeCode) return E_POINTER;
  return GuardedAsUnexpected([&] {
    const QByteArray bytes = FItemType.ToBytes();
    // The code is cut at the first zero byte, but padding blanks are kept, so "GRP " is returned
    // with its blank.
    const qsizetype end = bytes.indexOf('\0');
    *typeCode = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
  });
}

// ---- TKXIDItems ----

bool TKXIDItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIDItems::IID) return Provide<IIDItems>(this, obj);
  return TKXItems::GetOwnInterface(iid, obj);
}

// Turns positions into IDs. A position outside the list gives an empty variant in the single and
// range forms.
HRESULT TKXIDItems::Get_IDs(const QVariant& index, QVariant* ids) {
  if (!ids) return E_POINTER;
  *ids = QVariant();
  return GuardedAsUnexpected([&] {
    const IndexArgument a = ClassifyArgument(index);
    auto idAt = [&](int32_t pos) { return pos >= 0 && pos < Count() ? QVariant(FList[pos]) : QVariant(); };
    if (a.kind == IndexArgument::kSingle) {
      const int32_t pos = VarToInt32(index);
      // The single form returns the ID as a signed number, so 0xFFFFFFFF appears as -1.
      if (pos >= 0 && pos < Count()) *ids = QVariant(int32_t(FList[pos]));
    } else if (a.kind == IndexArgument::kList) {
      // The list form has typed uint32_t elements, which cannot hold an empty variant; elements
      // for positions outside the list are therefore skipped below.
      TVarArray result = ResultArray(a.count, QMetaType::fromType<uint32_t>());
      for (int32_t k = 0; k < a.count; ++k) {
        const QVariant id = idAt(VarToInt32(ArgumentElement(a, k)));
        if (id.isValid()) result.Put({k}, id);
      }
      *ids = QVariant::fromValue(result);
    } else if (a.kind == IndexArgument::kRange) {
      TVarArray result = ResultArray(a.count);
      for (int32_t k = 0; k < a.count; ++k) result.Put({k}, idAt(a.from + k));
      *ids = QVariant::fromValue(result);
    }
  });
}

// Turns IDs into values; an unknown ID gives an empty variant.
HRESULT TKXIDItems::Get_FID(const QVariant& id, QVariant* value) {
  if (!value) return E_POINTER;
  *value = QVariant();
  return GuardedAsUnexpected([&] {
    const IndexArgument a = ClassifyArgument(id);
    auto valueOf = [&](const QVariant& idArg) {
      QVariant v;
      // Narrowing from 64 bits accepts both spellings of a high ID: -1, as Get_IDs returns it for
      // a single index, and 4294967295 both become 0xFFFFFFFF.
      ItemFromID(uint32_t(VarToInt64(idArg)), v);
      return v;
    };
    if (a.kind == IndexArgument::kSingle) {
      *value = valueOf(id);
    } else if (a.kind != IndexArgument::kOther) {
      TVarArray result = ResultArray(a.count);
      for (int32_t k = 0; k < a.count; ++k) {
        // In a range a failing element fails the whole call, unlike in a list.
        if (a.kind == IndexArgument::kRange) {
          result.Put({k}, valueOf(ArgumentElement(a, k)));
          continue;
        }
        try {  // each element of a list is answered on its own
          result.Put({k}, valueOf(ArgumentElement(a, k)));
        } catch (...) {
        }
      }
      *value = QVariant::fromValue(result);
    }
  });
}

// Turns IDs into positions. An argument of no known form answers -1 rather than failing.
HRESULT TKXIDItems::Get_IndexOf(const QVariant& id, QVariant* index) {
  if (!index) return E_POINTER;
  *index = QVariant();
  return GuardedAsUnexpected([&] {
    const IndexArgument a = ClassifyArgument(id);
    auto positionOf = [&](const QVariant& idArg) {
      return QVariant(qlonglong(IndexOfID(uint32_t(VarToInt64(idArg)))));
    };
    if (a.kind == IndexArgument::kOther) {
      *index = QVariant(int32_t(-1));
    } else if (a.kind == IndexArgument::kSingle) {
      *index = positionOf(id);
    } else {
      TVarArray result = ResultArray(a.count);
      for (int32_t k = 0; k < a.count; ++k) {
        try {
          result.Put({k}, positionOf(ArgumentElement(a, k)));
        } catch (...) {
          // A list leaves the failed element unset and goes on; a range hands the exception to the
          // guard.
          if (a.kind == IndexArgument::kRange) throw;
        }
      }
      *index = QVariant::fromValue(result);
    }
  });
}

HRESULT TKXIDItems::Add(uint32_t id, const QVariant& value, int32_t* index) {
  if (!index) return E_POINTER;
  *index = kItemNotAdded;
  // The index was preset, so a call that throws before choosing one still reports kItemNotAdded.
  return GuardedAsUnexpected([&] { AddItem(id, value, *index); });
}

HRESULT TKXIDItems::Replace(uint32_t id, const QVariant& value, int32_t* index) {
  if (!index) return E_POINTER;
  *index = kItemNotAdded;
  return GuardedAsUnexpected([&] { ReplaceItem(id, value, *index); });
}

HRESULT TKXIDItems::Clear() {
  return GuardedAsUnexpected([&] { ClearItems(); });
}

// An unknown ID is silently ignored.
void TKXIDItems::RemoveByID(uint32_t id) {
  const int32_t pos = IndexOfID(id);
  if (pos >= 0) Remove(pos);
}

void TKXIDItems::ItemFromID(uint32_t id, QVariant& value) {
  const int32_t pos = IndexOfID(id);
  if (pos >= 0) GetItem(pos, value);
}

// Keeps IDs unique: a second add of the same ID changes nothing and reports kItemNotAdded. The
// value is not stored here; derived classes store theirs after this call, and only if index came
// back non-negative.
void TKXIDItems::AddItem(uint32_t id, const QVariant&, int32_t& index) {
  if (FList.contains(id)) {
    index = kItemNotAdded;
    return;
  }
  FList.append(id);
  index = Count() - 1;
}

// Only locates the ID; replacing the value is left to derived classes.
void TKXIDItems::ReplaceItem(uint32_t id, const QVariant&, int32_t& index) { index = IndexOfID(id); }

// ---- TGroupItems ----

TGroupItems::TGroupItems(IObjectContainer* container) : TKXIDItems(container) { FItemType = TFourChars("GRP "); }

bool TGroupItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IObjectContainer::IID) return Provide<IObjectContainer>(this, obj);
  return TKXIDItems::GetOwnInterface(iid, obj);
}

// The argument must be the same identity pointer that GetItem stored, or the slot would keep
// pointing at a dead child. The slot is nulled, not removed, so positions still match FList and
// the next GetItem creates a new child.
void TGroupItems::ObjectDestroyed(IInterface* object) {
  for (auto& ref : FWeakRefs)
    if (ref == object) ref = nullptr;
}

void TGroupItems::AddGroupItem(uint32_t id, const TFourChars&, int32_t& index) {
  // The qualified call goes straight to the base; TGroupItems::AddItem itself calls this method
  // and would recurse.
  TKXIDItems::AddItem(id, QVariant(), index);
  // A refused duplicate must not gain a slot, or all later slots would be shifted against their
  // IDs.
  if (index >= 0) FWeakRefs.append(nullptr);
}

// The value is the kind of the new group, as text of at most four characters.
void TGroupItems::AddItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  // The length test also bounds the copy into code below, as Latin-1 yields no more than one byte
  // per character. Shorter text is filled with zero bytes: "AB" becomes 'A', 'B', 0, 0.
  if (!VarIsText(value) || value.toString().size() > 4) return;
  char code[4] = {0, 0, 0, 0};
  const QByteArray bytes = value.toString().toLatin1();
  for (qsizetype i = 0; i < bytes.size(); ++i) code[i] = bytes[i];
  AddGroupItem(id, TFourChars::FromBytes(code), index);
}

void TGroupItems::ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = IndexOfID(id);
  if (index < 0) return;
  // With non-empty text, or a value that cannot be read as text, the item stays and index keeps
  // its position.
  try {
    // A group item's kind cannot change; only empty text (removal) has an effect.
    if (!VarToText(value).isEmpty()) return;
    Remove(index);
    index = kItemRemoved;
  } catch (...) {
  }
}

// Drops the ID and its slot at the same position. A child still in use lives on; when it later
// reports its end, ObjectDestroyed finds no slot for it and does nothing.
void TGroupItems::Remove(int32_t index) {
  CheckIndex(index);
  TKXIDItems::Remove(index);
  FWeakRefs.removeAt(index);
}

void TGroupItems::ClearItems() {
  TKXIDItems::ClearItems();
  FWeakRefs.clear();
}

// Creates the child on first request and hands out the same one for as long as it lives.
void TGroupItems::GetItem(int32_t index, QVariant& value) {
  if (index < 0 || index >= Count()) return;
  ComPtr<IInterface> child(FWeakRefs[index]);
  if (!child) {
    child = CreateChild(index);
    // Held weakly: the child holds us as its container and tells us when it goes.
    if (child) FWeakRefs[index] = Identity(child.get());
  }
  // The slot does not count as a reference, so once the local pointer goes, the child depends on
  // the references given out.
  value = VarFromDispatch(QueryAs<IItems>(child).get());
}

// ---- TKXDWORDItems ----

TKXDWORDItems::TKXDWORDItems(IObjectContainer* container) : TKXItems(container) { FItemType = TFourChars("DW  "); }

bool TKXDWORDItems::GetOwnInterface(const QUuid& iid, void** obj) { return TKXItems::GetOwnInterface(iid, obj); }

void TKXDWORDItems::GetItem(int32_t index, QVariant& value) {
  // Numbers come back signed, so a stored 0xFFFFFFFF reads as -1.
  if (index >= 0 && index < Count()) value = QVariant(int32_t(FList[index]));
}

HRESULT TKXDWORDItems::Add(const QVariant& value, int32_t* index) {
  if (!index) return E_POINTER;
  *index = kItemNotAdded;
  return GuardedAsUnexpected([&] { AddValue(value, *index); });
}

HRESULT TKXDWORDItems::Replace(const QVariant& value, int32_t* index) {
  if (!index) return E_POINTER;
  // Here index is input as well: it names the position to replace, so it is not preset as in Add.
  return GuardedAsUnexpected([&] { ReplaceValue(value, *index); });
}

HRESULT TKXDWORDItems::Clear() {
  return GuardedAsUnexpected([&] { ClearItems(); });
}

// Unlike the ID collections, this one accepts duplicates.
void TKXDWORDItems::AddValue(const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  uint32_t n = 0;
  try {
    // Only the low 32 bits are kept: -1 is stored as 0xFFFFFFFF and 4294967297 as 1.
    n = uint32_t(VarToInt64(value));
  } catch (...) {
    return;
  }
  FList.append(n);
  index = Count() - 1;
}

void TKXDWORDItems::ReplaceValue(const QVariant& value, int32_t& index) {
  try {
    const uint32_t n = uint32_t(VarToInt64(value));
    // On success index keeps its position; a bad position and an unreadable value both fall
    // through to kItemNotAdded.
    if (index >= 0 && index < Count()) {
      FList[index] = n;
      return;
    }
  } catch (...) {
  }
  index = kItemNotAdded;
}

// ---- TIDWideStringItems ----

TIDWideStringItems::TIDWideStringItems(IObjectContainer* container) : TKXIDItems(container) {
  FItemType = TFourChars("DWUS");
}

bool TIDWideStringItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFromID::IID) return Provide<IFromID>(this, obj);
  if (iid == IIDItemsWrite::IID) return Provide<IIDItemsWrite>(this, obj);
  return TKXIDItems::GetOwnInterface(iid, obj);
}

void TIDWideStringItems::GetItem(int32_t index, QVariant& value) {
  if (index >= 0 && index < Count()) value = QVariant(FItems.Get(index));
}

// Empty or unreadable text is refused before either list changes; empty text is what ReplaceItem
// takes as a request to remove.
void TIDWideStringItems::AddItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  QString text;
  try {
    text = VarToText(value);
  } catch (...) {
    return;
  }
  if (text.isEmpty()) return;
  // The ID goes first because this step can refuse a duplicate; the text follows only when it was
  // accepted.
  TKXIDItems::AddItem(id, value, index);
  if (index >= 0) FItems.Add(text);
}

// Reports the unchanged position after a replacement, kItemRemoved after empty text, and
// kItemNotAdded when the value cannot be read. An unknown ID keeps the negative result of
// IndexOfID.
void TIDWideStringItems::ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = IndexOfID(id);
  if (index < 0) return;
  try {
    const QString text = VarToText(value);
    if (!text.isEmpty()) {
      FItems.Put(index, text);
    } else {
      Remove(index);
      index = kItemRemoved;
    }
  } catch (...) {
    index = kItemNotAdded;
  }
}

// A negative index is ignored, but one past the end throws.
void TIDWideStringItems::Remove(int32_t index) {
  if (index < 0) return;
  // The base checks the index and throws before FItems is touched, so a bad index leaves both
  // lists as they were.
  TKXIDItems::Remove(index);
  FItems.Delete(index);
}

// Both lists are emptied together, so the next item added gets position 0 in each.
void TIDWideStringItems::ClearItems() {
  TKXIDItems::ClearItems();
  FItems.Clear();
}
