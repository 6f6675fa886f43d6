/*
 * Makes text arrays that compute each item from a source array when it is read.
 * CastArrayToUIString looks for enumeration aliases first and otherwise hands over to
 * CastArrayToString, which picks the view class by the source's element type info. A view then
 * reads in one of two ways: GetItem fetches a single item through the source, while FillExplicit
 * walks the source's memory to fill a whole block.
 */
#include "arrays/string_view.h"

#include "arrays/converting_view.h"
#include "arrays/element_text.h"
#include "arrays/implicit_array_templates.h"
#include "arrays/text_array.h"
#include "objectmodel/items/enum_texts.h"

#include <algorithm>
#include <vector>

template class TCustomArrayImplicit<TKxText>;

namespace {

// The alias text of an enumeration element; "-?-" where the value has none.
QString AliasText(const TKxElementTypeInfo* type, const void* element) {
  return EnumItemAliasInfo().GetAlias(type->enumeration, EnumElementOrdinal(type, element));
}

// The text view over a source of host type TIn, or of any element type for TKxAnyElement;
// kAliased shows enumeration values by their alias texts.
template <class TIn, bool kAliased = false>
class TArrayCastToString : public TCustomArrayConvert<TIn, TKxText> {
  using Base = TCustomArrayConvert<TIn, TKxText>;
  static constexpr bool kAny = std::is_same_v<TIn, TKxAnyElement>;
  // AliasText needs the source's run-time type info, which GetItem uses only on its untyped path;
  // the typed path calls ElementText and would drop the aliases.
  static_assert(kAny || !kAliased, "the aliased view reads its source untyped");

 public:
  explicit TArrayCastToString(typename Base::SourceRef ASource) : Base(std::move(ASource)) {}
  static ComPtr<IArrayNewT<TKxText>> Create(IArrayNew* ASource) {
    return Base::template Build<TArrayCastToString>(ASource);
  }
  static QString StaticClassName() {
    if constexpr (kAliased)
      return QStringLiteral("TCustomArrayCastAliasedEnumToString");
    else if constexpr (kAny)
      return QStringLiteral("TCustomArrayCastAnyToString");
    else
      return QStringLiteral("TArrayCastToStringFrom") + VarTypeName(TypeInfoOf<TIn>()->code);
  }
  QString ClassName() const override { return StaticClassName(); }

  TKxText GetItem(int64_t nIndex) override {
    this->CheckIndex(nIndex);
    if constexpr (kAny) {
      // A copy of the item, references counted, released again once its text is made.
      const TKxElementTypeInfo* type = this->FSource->GetElementTypeInfo();
      const size_t size = size_t(std::max(this->FSource->GetElementSize(), 1));
      // Rounds up to whole max_align_t units so that the copy is suitably aligned: if a unit is 16
      // bytes, a 20-byte element gets (20 + 15) / 16 = 2 units. The lower bound of 1 on the size
      // keeps the buffer from being empty.
      std::vector<std::max_align_t> buffer((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
      this->FSource->GetItemRaw(nIndex, buffer.data());
      const QString text = TextOf(type, buffer.data());
      // Must follow the making of the text, which reads the copy; the vector frees only bytes and
      // runs no destructor for the element inside.
      ReleaseElementCopy(type, buffer.data());
      return text;
    } else {
      const TIn item = this->FSource->GetItem(nIndex);
      return ElementText(TypeInfoOf<TIn>(), &item);
    }
  }

 protected:
  explicit TArrayCastToString(const TKxSliceTreeItem* relative) : Base(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayCastToString(this); }

  // Straight from the source's memory; its elements are only read.
  void FillExplicit(TKxText* items, int64_t count) override {
    const auto source = this->SourceOverExtent();
    const TKxElementTypeInfo* type = source->GetElementTypeInfo();
    const int64_t size = source->GetElementSize();
    // Clips to the source's end, so that a larger count does not run past its memory: with FLow 3,
    // a source high of 7 and a count of 8, five texts are written and the other three stay as they
    // were.
    const int64_t available = std::min(count, source->GetHigh() - this->FLow + 1);
    const ComPtr<IArrayNewAccessor> accessor = source->GetAccessor();
    const auto* element = static_cast<const char*>(accessor->GetDataPointer());
    for (int64_t k = 0; k < available; ++k, element += size) items[k] = TextOf(type, element);
  }

 private:
  static QString TextOf(const TKxElementTypeInfo* type, const void* element) {
    if constexpr (kAliased)
      return AliasText(type, element);
    else
      return ElementText(type, element);
  }
  // Runs the destructor that fits the element type, found by comparing type info addresses. A type
  // that matches none and has no record info, such as a number, is left alone.
  static void ReleaseElementCopy(const TKxElementTypeInfo* type, void* element) {
    if (type == TypeInfoOf<TKxText>()) {
      static_cast<TKxText*>(element)->~TKxText();
    } else if (type == TypeInfoOf<ComPtr<IKXData>>()) {
      static_cast<ComPtr<IKXData>*>(element)->~ComPtr();
    } else if (type == TypeInfoOf<ComPtr<IArrayNew>>()) {
      static_cast<ComPtr<IArrayNew>*>(element)->~ComPtr();
    } else if (type == TypeInfoOf<ComPtr<IInterface>>()) {
      static_cast<ComPtr<IInterface>*>(element)->~ComPtr();
    } else if (type->record) {
      type->record->ClearRecords(element, 1);
    }
  }
};

}  // namespace

ComPtr<IArrayNewT<TKxText>> CastArrayToString(IArrayNew* AArray) {
  if (!AArray) throw EKXDInvalidData();
  using Creator = ComPtr<IArrayNewT<TKxText>> (*)(IArrayNew*);
  struct Entry {
    const TKxElementTypeInfo* typeInfo;
    Creator create;
  };
#define KX_ENTRY(T) Entry{TypeInfoOf<T>(), &TArrayCastToString<T>::Create},
  static const Entry entries[] = {KX_ENTRY(uint8_t) KX_ENTRY(uint16_t) KX_ENTRY(uint32_t) KX_ENTRY(uint64_t) KX_ENTRY(
      int8_t) KX_ENTRY(int16_t) KX_ENTRY(int32_t) KX_ENTRY(int64_t) KX_ENTRY(float) KX_ENTRY(double)};
#undef KX_ENTRY
  const TKxElementTypeInfo* typeInfo = AArray->GetElementTypeInfo();
  if (typeInfo == TypeInfoOf<TKxText>()) return TypedArray<TKxText>(AArray);
  for (const Entry& e : entries)
    if (e.typeInfo == typeInfo) return e.create(AArray);
  // The table matches by type info address, so an element type with an info of its own comes here
  // even if it is stored as a number.
  return TArrayCastToString<TKxAnyElement>::Create(AArray);
}

ComPtr<IArrayNewT<TKxText>> CastArrayToUIString(IArrayNew* AArray) {
  if (!AArray) throw EKXDInvalidData();
  const TKxTypeInfo* enumeration = AArray->GetElementTypeInfo()->enumeration;
  // Without the alias test, an enumeration with no aliases at all would show "-?-" for its values
  // instead of their identifiers.
  if (enumeration && EnumItemAliasInfo().HasAliases(enumeration))
    return TArrayCastToString<TKxAnyElement, true>::Create(AArray);
  return CastArrayToString(AArray);
}
