#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The layers under every converting view: an array of one element type shown as another, item
// i computed from source item i when it is read. A view takes its source's range, is the root
// of a tree of its own, and binds each of its slices to the matching slice of the source.
// Concrete views supply GetItem and FillExplicit.
//
// TIn is the source's host type; TKxAnyElement stands for a source whose element type is known
// only at run time (the source is then reached untyped and not checked).

#include "arrays/implicit_array.h"
#include "core/objects/exception.h"

struct TKxAnyElement;

template <class TIn>
struct TKxViewSource {
  using Ref = ComPtr<IArrayNewT<TIn>>;
  static Ref SliceKin(IArrayNewT<TIn>* source, int64_t nLow, int64_t nHigh) {
    return source->SliceKinFromToT(nLow, nHigh);
  }
  static Ref From(IArrayNew* source) { return QueryAs<IArrayNewT<TIn>>(source); }
};
template <>
struct TKxViewSource<TKxAnyElement> {
  using Ref = ComPtr<IArrayNew>;
  static Ref SliceKin(IArrayNew* source, int64_t nLow, int64_t nHigh) { return source->SliceKinFromTo(nLow, nHigh); }
  static Ref From(IArrayNew* source) { return source; }
};

template <class TIn, class TOut>
class TCustomArrayImplicitWrap : public TCustomArrayImplicit<TOut> {
 protected:
  using SourceRef = typename TKxViewSource<TIn>::Ref;

  // A new root with the source's range, taken in 64 bits (a 32-bit length would wrap for the
  // longest sources).
  explicit TCustomArrayImplicitWrap(SourceRef ASource) : TCustomArrayImplicit<TOut>(nullptr) {
    FSource = std::move(ASource);
    this->SetLow(FSource->GetLow());
    this->SetLength(FSource->GetHigh() - FSource->GetLow() + 1);
  }
  explicit TCustomArrayImplicitWrap(const TKxSliceTreeItem* relative) : TCustomArrayImplicit<TOut>(relative) {}

  // Under the view tree's write lock: the new node takes the source's node for its extent,
  // placed from the source tree's root so that it may reach past the parent's source slice.
  void SliceInserted() override {
    TCustomArrayImplicit<TOut>::SliceInserted();
    const auto* parent = static_cast<const TCustomArrayImplicitWrap*>(this->Parent());
    FSource = TKxViewSource<TIn>::SliceKin(parent->FSource.get(), this->FLow, this->HighMax());
  }

  // The source over the node's extent Low..HighMax, for the fill (under the write lock).
  // FSource was taken when the node was inserted; where later slices raised HighMax since, a
  // wider node of the source's tree is taken, or FSource where that tree no longer reaches.
  SourceRef SourceOverExtent() const {
    if (FSource->GetHigh() >= this->HighMax()) return FSource;
    try {
      return TKxViewSource<TIn>::SliceKin(FSource.get(), this->FLow, this->HighMax());
    } catch (const Exception&) {
      return FSource;
    }
  }

  // Set before the node is reachable and never changed, so item reads need no lock.
  SourceRef FSource;
};

template <class TIn, class TOut>
class TCustomArrayConvert : public TCustomArrayImplicitWrap<TIn, TOut> {
 public:
  // The admission test of a view class; a class may hide it to refuse sources.
  static bool CanConvert(IArrayNew*) { return true; }

 protected:
  using TCustomArrayImplicitWrap<TIn, TOut>::TCustomArrayImplicitWrap;

  // Builds View over ASource after its admission test and, for a typed source, the check of the
  // source's element type; a refused source builds nothing.
  template <class View, class... Args>
  static ComPtr<IArrayNewT<TOut>> Build(IArrayNew* ASource, Args... args) {
    if (!ASource) throw EKXDInvalidData();
    const char* sourceType = ASource->GetElementTypeInfo()->name;
    if (!View::CanConvert(ASource))
      throw Exception(
          QStringLiteral("%1 cannot convert from %2 to %3.")
              .arg(View::StaticClassName(), QLatin1String(sourceType), QLatin1String(TypeInfoOf<TOut>()->name)));
    if constexpr (!std::is_same_v<TIn, TKxAnyElement>) {
      if (ASource->GetElementTypeInfo() != TypeInfoOf<TIn>())
        throw Exception(
            QStringLiteral("An attempt was made to create a %1 from input with invalid data type %2 (instead of %3).")
                .arg(View::StaticClassName(), QLatin1String(sourceType), QLatin1String(TypeInfoOf<TIn>()->name)));
    }
    return ComPtr<IArrayNewT<TOut>>(new View(TKxViewSource<TIn>::From(ASource), args...));
  }
};

template <class TOut>
using TCustomArrayImplicitWrapAny = TCustomArrayImplicitWrap<TKxAnyElement, TOut>;
template <class TOut>
using TCustomArrayConvertAny = TCustomArrayConvert<TKxAnyElement, TOut>;
