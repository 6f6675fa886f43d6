/*
 * Whole-array operations built on the raw buffer functions: comparing, converting, copying,
 * searching, text forms and trimming. Most of them read the element type and length, hold the data
 * pointer in a bracket while a raw routine works, and let go of it before they build a slice or
 * count references. Copies are made bytewise first, and AddRefArrayElements then pays the
 * references that the copied bytes owe. Conversion looks through gain and offset views to the raw
 * numbers behind them, and equality first tries the parameters of arrays that compute their items.
 */
#include "arrays/array_routines.h"

#include "arrays/array_compare.h"
#include "arrays/array_convert.h"
#include "arrays/array_fill.h"
#include "arrays/array_min_max.h"
#include "arrays/array_text_forms.h"
#include "arrays/data_exceptions.h"
#include "arrays/element_dispatch.h"
#include "arrays/kx_array.h"
#include "arrays/sample_rounding.h"
#include "arrays/text_element.h"
#include "arrays/view_interfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The data pointer of an array, given back when the bracket closes, also on errors.
class DataBracket {
 public:
  // The bracket keeps a plain pointer and no reference, so the array has to outlive it. Data()
  // must not be used after the bracket closes.
  explicit DataBracket(IArrayNew* array) : array_(array), data_(static_cast<char*>(array->GetDataPointer())) {}
  ~DataBracket() { array_->ReleaseDataPointer(); }
  DataBracket(const DataBracket&) = delete;
  DataBracket& operator=(const DataBracket&) = delete;
  char* Data() const { return data_; }

 private:
  IArrayNew* array_;
  char* data_;
};

int64_t LengthOf(IArrayNew* A) { return A->GetLength(); }

// A's length plus AExtra as the item count of a new array; the factory raises for negatives.
int32_t NewLength(IArrayNew* A, int32_t AExtra) {
  // Added in 64 bits, so a length of 2147483647 plus 1 raises here instead of wrapping to a
  // negative count. A negative AExtra shortens: 10 items and -3 give 7.
  const int64_t count = LengthOf(A) + AExtra;
  if (count > std::numeric_limits<int32_t>::max()) throw EKXDInvalidData();
  return int32_t(count);
}

bool IsNoScaling(double gain, double offset) { return gain == 1.0 && offset == 0.0; }

// Calls f with a value of the host type of the plain number codes that trimming compares.
template <class F>
bool WithTrimType(TKXVarType type, F&& f) {
  // When this refuses a type, f does not run and the callers keep the start value of their
  // position.
  return type != vtUInt64 && DispatchNumber(type, f);
}

template <class T>
T ItemAt(const char* data, int64_t position) {
  // Copied out bytewise, so the address needs no alignment for T and no object of type T has to
  // live there.
  T item;
  std::memcpy(&item, data + position * int64_t(sizeof(T)), sizeof(T));
  return item;
}

bool VariantsEqual(const QVariant& a, const QVariant& b) {
  // Interfaces compare by identity; QVariant knows no order for them.
  if (VarIsUnknown(a) || VarIsUnknown(b))
    return VarIsUnknown(a) && VarIsUnknown(b) && SameObject(VarToInterface(a).get(), VarToInterface(b).get());
  // Reached only when neither side is an interface; an interface against a plain value has already
  // given false.
  return a == b;
}

// Fills a and b before it answers, so conditions that follow it after && can use both without a
// null test.
template <class I>
bool BothAnswer(IArrayNew* A, IArrayNew* B, ComPtr<I>& a, ComPtr<I>& b) {
  a = QueryAs<I>(A);
  b = QueryAs<I>(B);
  return a && b;
}

}  // namespace

int32_t CompareArrays(IArrayNew* A, IArrayNew* B) {
  // A missing array sorts before an existing one: A null and B set gives 0 - 1 = -1, and two nulls
  // give 0.
  if (!A || !B) return int32_t(A != nullptr) - int32_t(B != nullptr);
  const int64_t lengthA = LengthOf(A), lengthB = LengthOf(B);
  int32_t result = 0;
  {
    DataBracket a(A), b(B);
    // Arrays of different element types are ordered by length alone. SameArrays therefore checks
    // the type itself before it relies on a result of 0.
    if (A->GetElementType() == B->GetElementType())
      result = CompareRawElements(a.Data(), b.Data(), A->GetElementType(), std::min(lengthA, lengthB));
  }
  // With equal common items the shorter array comes first: 1, 2 sorts before 1, 2, 3.
  if (result == 0) result = lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
  return result;
}

// Tests run from cheap to costly: identity, bounds and type, parameters of computed arrays, and
// last the items. A parameter test can only confirm equality, since different parameters may still
// produce the same items.
bool SameArrays(IArrayNew* A, IArrayNew* B) {
  if (A == B) return true;
  if (!A || !B) return false;
  // The bounds are part of the identity, so the same items shifted to another Low are not the same
  // array.
  if (A->GetLow() != B->GetLow() || A->GetHigh() != B->GetHigh() || A->GetElementTypeInfo() != B->GetElementTypeInfo())
    return false;
  // Two empty arrays are equal here, and the tests below can count on an item at low.
  if (A->GetHigh() < A->GetLow()) return true;
  // Arrays that compute their items are equal when their parameters are; a test that does not
  // hold (NaN parameters included) only moves on to the next.
  if (ComPtr<IArrayNewLinear> a, b;
      BothAnswer(A, B, a, b) && a->GetStart() == b->GetStart() && a->GetDelta() == b->GetDelta())
    return true;
  // The sources are compared by the same function, so views on views are followed down and raw
  // data is compared only where no shortcut applies.
  if (ComPtr<IArrayNewGainOffset> a, b; BothAnswer(A, B, a, b) && a->GetGain() == b->GetGain() &&
                                        a->GetOffset() == b->GetOffset() &&
                                        SameArrays(a->GetSource().get(), b->GetSource().get()))
    return true;
  const int64_t low = A->GetLow();
  if (ComPtr<IArrayNewConstant> a, b;
      BothAnswer(A, B, a, b) && VariantsEqual(GetArrayItemAsVariant(A, low), GetArrayItemAsVariant(B, low)))
    return true;
  // The second item is compared only if there is one. The bounds were found equal above, so A's
  // High speaks for both arrays.
  if (ComPtr<IArrayNewAlternating> a, b;
      BothAnswer(A, B, a, b) && VariantsEqual(GetArrayItemAsVariant(A, low), GetArrayItemAsVariant(B, low)) &&
      (A->GetHigh() == low || VariantsEqual(GetArrayItemAsVariant(A, low + 1), GetArrayItemAsVariant(B, low + 1))))
    return true;
  return CompareArrays(A, B) == 0;
}

// A null array is the neutral element: the other one comes back itself, counted but not copied,
// and two nulls give null.
ComPtr<IArrayNew> AppendArrays(IArrayNew* A, IArrayNew* B) {
  if (!B) return ComPtr<IArrayNew>(A);
  if (!A) return ComPtr<IArrayNew>(B);
  return A->Append(B);
}

ComPtr<IArrayNew> ConvertArray(IArrayNew* A, TKXVarType AElementType, double AGain, double AOffset, int32_t AExtra) {
  ComPtr<IArrayNew> source(A);
  const auto view = QueryAs<IArrayNewGainOffset>(A);
  if (ComPtr<IArrayNew> raw = view ? view->GetSource() : nullptr; raw && IsPlainNumber(raw->GetElementType())) {
    // The caller's scaling applies to the view's items, as ApplyGainOffset folds it:
    // (raw * g + o) * AGain + AOffset = raw * (g * AGain) + (o * AGain + AOffset). Raw index
    // arrays stay behind their view, as there: their float items convert from the view.
    source = raw;
    // The offset has to be folded first, while AGain still holds the caller's gain. A view with
    // gain 2 and offset 1, converted with gain 3 and offset 4, gives offset 1 * 3 + 4 = 7 and gain
    // 6. A raw 5 becomes 37 both ways: 5 * 6 + 7, and 11 * 3 + 4.
    AOffset = view->GetOffset() * AGain + AOffset;
    AGain = view->GetGain() * AGain;
  }
  // With nothing to convert, the array itself or the raw source of its view comes back, shared and
  // not copied; AExtra has no effect then. Callers that want to write into the result need
  // CopyArray.
  if (source->GetElementType() == AElementType && IsNoScaling(AGain, AOffset)) return source;
  ComPtr<IArrayNew> result = TKXArray::Create(AElementType, NewLength(source.get(), AExtra), source->GetLow());
  bool converted;
  {
    DataBracket from(source.get()), to(result.get());
    // The smaller length counts: a negative AExtra makes the result shorter than the source, and
    // with a positive one the extra items stay as the factory created them.
    converted = ConvertRawSamples(from.Data(), to.Data(), source->GetElementType(), AElementType,
                                  std::min(LengthOf(source.get()), LengthOf(result.get())), AGain, AOffset);
  }
  // A pair without a converter gives null, so the result has to be tested before use.
  return converted ? result : nullptr;
}

ComPtr<IArrayNew> ArrayAsType(IArrayNew* A, TKXVarType AElementType, double AGain, double AOffset, int32_t AExtra) {
  if (A->GetElementType() != AElementType || !IsNoScaling(AGain, AOffset))
    return ConvertArray(A, AElementType, AGain, AOffset, AExtra);
  // With the same type and no scaling ConvertArray could hand back the shared array itself, so
  // this case makes a copy.
  return CopyArray(A, AExtra);
}

ComPtr<IArrayNew> CopyArray(IArrayNew* A, int32_t AExtra) {
  ComPtr<IArrayNew> result = TKXArray::CreateAs(A, NewLength(A, AExtra), A->GetLow(), kCreateAsAll);
  {
    DataBracket from(A), to(result.get());
    const int64_t count = std::min(LengthOf(A), LengthOf(result.get()));
    if (count > 0) std::memcpy(to.Data(), from.Data(), size_t(count) * size_t(A->GetElementSize()));
  }
  // The copied bytes include interface and text pointers that nobody has counted yet. Without this
  // step both arrays would release the same reference and the object would die too early. The -1
  // stands for all items.
  AddRefArrayElements(result.get(), 0, -1);
  return result;
}

void CopyArrayElements(IArrayNew* ASource, int32_t ASourceIndex, IArrayNew* ADest, int32_t ADestIndex, int32_t ACount) {
  const int64_t size = ASource->GetElementSize();
  // Both indices are positions from 0, whatever Low the arrays have. A range that does not fit
  // copies nothing and raises no error. A negative count must stop here, because
  // AddRefArrayElements would take it for all items; the sums are widened to 64 bits so that they
  // cannot wrap.
  if (size != ADest->GetElementSize() || ASourceIndex < 0 || ADestIndex < 0 || ACount < 0 ||
      LengthOf(ASource) < int64_t(ASourceIndex) + ACount || LengthOf(ADest) < int64_t(ADestIndex) + ACount)
    return;
  {
    DataBracket from(ASource), to(ADest);
    // memmove, because source and destination may be the same array or slices of one storage, with
    // overlapping ranges.
    if (ACount > 0)
      std::memmove(to.Data() + ADestIndex * size, from.Data() + ASourceIndex * size, size_t(ACount * size));
  }
  AddRefArrayElements(ADest, ADestIndex, ACount);
}

namespace {

// Each slot is read as the interface type it was stored as. IArrayNew inherits IInterface
// virtually, so the two pointers to one object can differ and a slot must not be read as a plain
// IInterface. Null slots owe nothing.
template <class I>
void AddRefSlots(char* first, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (I* item = ItemAt<I*>(first, i)) item->_AddRef();
}

}  // namespace

void AddRefArrayElements(IArrayNew* A, int32_t AStart, int32_t ACount) {
  const int64_t length = LengthOf(A);
  // A negative count asks for everything from AStart on, and a count that is too large is clipped:
  // with length 10, start 4 and count -1, 4 + 10 exceeds 10 and 6 items remain.
  int64_t count = ACount < 0 ? length : ACount;
  if (int64_t(AStart) + count > length) count = length - AStart;
  if (AStart < 0 || AStart > length - 1 || count <= 0) return;
  DataBracket data(A);
  char* first = data.Data() + int64_t(AStart) * A->GetElementSize();
  // Call this once per bytewise copy: each call adds one more reference to every item in the
  // range. Plain numbers match no case and no text type, so nothing happens to them.
  switch (A->GetElementType()) {
    case vtIKXData: AddRefSlots<IKXData>(first, count); break;
    case vtIKXArray: AddRefSlots<IArrayNew>(first, count); break;
    case vtIUnknown: AddRefSlots<IInterface>(first, count); break;
    case vtRecord:
      if (const TKxRecordInfo* info = A->GetRecordInfo()) info->AddRefRecords(first, count);
      break;
    default:
      // Texts share their storage like interfaces: a byte copy owes one reference per text.
      if (A->GetElementTypeInfo() == TypeInfoOf<TKxText>())
        for (int64_t i = 0; i < count; ++i) TKxText::AddRefSlot(first + i * int64_t(sizeof(TKxText)));
      break;
  }
}

void FillArray(IArrayNew* A, double AValue) {
  DataBracket data(A);
  FillRawSamples(data.Data(), A->GetElementType(), LengthOf(A), AValue);
}

int64_t ArrayMaxInt64(IArrayNew* A) {
  DataBracket data(A);
  return RawSamplesMaxInt64(A->GetElementType(), data.Data(), LengthOf(A));
}

void ArrayMinMaxInt64(IArrayNew* A, int64_t& AMin, int64_t& AMax) {
  DataBracket data(A);
  RawSamplesMinMax(A->GetElementType(), data.Data(), LengthOf(A), AMin, AMax);
}

void ArrayMinMaxFloat(IArrayNew* A, double& AMin, double& AMax) {
  DataBracket data(A);
  RawSamplesMinMaxFloat(A->GetElementType(), data.Data(), LengthOf(A), AMin, AMax);
}

// An empty text stands for a missing array as well as for an element type without this form. The
// type is tested before the data pointer is taken.
QString ArrayToHexText(IArrayNew* A) {
  if (!A) return {};
  const TKXVarType type = A->GetElementType();
  if (type != vtBool16 && type != vtUInt8) return {};
  DataBracket data(A);
  if (type == vtBool16) return WordBoolsToHexText(reinterpret_cast<const uint16_t*>(data.Data()), LengthOf(A), 1);
  return BytesToHexText(reinterpret_cast<const uint8_t*>(data.Data()), LengthOf(A), 2);
}

QString ArrayToDecimalText(IArrayNew* A) {
  if (!A) return {};
  const TKXVarType type = A->GetElementType();
  if (type != vtBool16 && type != vtUInt8) return {};
  DataBracket data(A);
  if (type == vtBool16) return WordBoolsToDecText(reinterpret_cast<const uint16_t*>(data.Data()), LengthOf(A));
  return BytesToDecText(reinterpret_cast<const uint8_t*>(data.Data()), LengthOf(A));
}

QString ArrayToAsciiText(IArrayNew* A) {
  if (!A || A->GetElementType() != vtUInt8) return {};
  DataBracket data(A);
  return BytesToAsciiText(reinterpret_cast<const uint8_t*>(data.Data()), LengthOf(A));
}

QByteArray ArrayToAnsiString(IArrayNew* A) {
  if (!A || A->GetElementType() != vtUInt8 || LengthOf(A) <= 0) return {};
  DataBracket data(A);
  // QByteArray makes its own copy here, so the result stays valid after the bracket closes. The
  // length is passed along, so zero bytes inside the data do not end the string.
  return QByteArray(data.Data(), qsizetype(LengthOf(A)));
}

TKXVarType IntTypeForScaledRanges(IArrayNew* A, double AGainA, double AOffsetA, IArrayNew* B, double AGainB,
                                  double AOffsetB) {
  // Relies on the integer codes lying together in the enumeration, from vtInt8 to vtUInt64.
  // Boolean words and indexes outside that range lead to vtFloat64.
  auto isInteger = [](IArrayNew* X) { return X->GetElementType() >= vtInt8 && X->GetElementType() <= vtUInt64; };
  if (!isInteger(A) || !isInteger(B)) return vtFloat64;
  for (double v : {AGainA, AOffsetA, AGainB, AOffsetB})
    if (!(v == std::trunc(v))) return vtFloat64;
  // A negative gain turns an array's range round: its bounds are put back in order.
  auto scaledRange = [](IArrayNew* X, double gain, double offset) {
    int64_t lo, hi;
    ArrayMinMaxInt64(X, lo, hi);
    // Items from 0 to 10 with gain -2 and offset 5 give 5 and -15, which are returned as -15 to 5.
    const int64_t a = RoundSample(double(lo) * gain + offset), b = RoundSample(double(hi) * gain + offset);
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  const auto [lowA, highA] = scaledRange(A, AGainA, AOffsetA);
  const auto [lowB, highB] = scaledRange(B, AGainB, AOffsetB);
  // One type has to hold both arrays: ranges of -15 to 5 and 0 to 300 are joined to -15 to 300.
  return IntTypeForRange(std::min(lowA, lowB), std::max(highA, highB));
}

QVariant GetArrayItemAsVariant(IArrayNew* A, int64_t AIndex) {
  // An index outside the array gives an invalid variant instead of an exception, unlike GetItem.
  if (AIndex < A->GetLow() || AIndex > A->GetHigh()) return {};
  DataBracket data(A);
  const char* items = data.Data();
  // Indices are absolute while the buffer starts at Low: with Low 5, index 7 is position 2.
  const int64_t p = AIndex - A->GetLow();
  switch (A->GetElementType()) {
    case vtBool8: return QVariant(ItemAt<uint8_t>(items, p) != 0);
    case vtBool16: return QVariant(ItemAt<uint16_t>(items, p) != 0);
    case vtInt8: return QVariant::fromValue(ItemAt<signed char>(items, p));
    case vtInt16: return QVariant::fromValue(ItemAt<short>(items, p));
    case vtInt32:
    case vtIndex32: return QVariant::fromValue(ItemAt<int>(items, p));
    case vtInt64:
    // qlonglong and not int64_t, because int64_t is long on some platforms and QVariant treats
    // that as a different type.
    case vtIndex64: return QVariant::fromValue(ItemAt<qlonglong>(items, p));
    case vtUInt8: return QVariant::fromValue(ItemAt<uchar>(items, p));
    case vtUInt16: return QVariant::fromValue(ItemAt<ushort>(items, p));
    case vtUInt32: return QVariant::fromValue(ItemAt<uint>(items, p));
    case vtFloat32: return QVariant(double(ItemAt<float>(items, p)));
    case vtFloat64: return QVariant(ItemAt<double>(items, p));
    case vtIKXData: return VarFromUnknown(ItemAt<IKXData*>(items, p));
    case vtIKXArray: return VarFromUnknown(ItemAt<IArrayNew*>(items, p));
    case vtIUnknown: return VarFromUnknown(ItemAt<IInterface*>(items, p));
    default: return {};
  }
}

// Drops the whole run of equal items at the start, its first item included: 5, 5, 5, 7, 8 stops at
// n = 3 and leaves 7, 8. If all items are equal, n reaches the length and the slice is empty.
// Arrays with fewer than two items come back unchanged, and a type that cannot be compared keeps n
// = 1 and loses just its first item.
ComPtr<IArrayNew> TrimLeadingRepeats(IArrayNew* A) {
  const int64_t length = LengthOf(A);
  if (length < 2) return ComPtr<IArrayNew>(A);
  int64_t n = 1;
  {
    DataBracket data(A);
    // The code is derived from the host type, so arrays whose element codes share a host type are
    // compared alike.
    WithTrimType(TypeInfoToVarType(A->GetElementTypeInfo()), [&](auto sample) {
      using T = decltype(sample);
      const T first = ItemAt<T>(data.Data(), 0);
      for (n = 1; n < length; ++n)
        if (!(ItemAt<T>(data.Data(), n) == first)) break;  // NaN differs from everything
    });
  }
  return A->SliceFromTo(A->GetLow() + n, A->GetHigh());
}

// Mirror image of TrimLeadingRepeats: 7, 8, 5, 5 stops at m = 1 and leaves 7, 8 at their old
// indices. If all items are equal, m ends at -1 and the slice runs from Low to Low - 1, which is
// empty. A type that cannot be compared loses just its last item.
ComPtr<IArrayNew> TrimTrailingRepeats(IArrayNew* A) {
  const int64_t length = LengthOf(A);
  if (length < 2) return ComPtr<IArrayNew>(A);
  int64_t m = length - 2;
  {
    DataBracket data(A);
    WithTrimType(TypeInfoToVarType(A->GetElementTypeInfo()), [&](auto sample) {
      using T = decltype(sample);
      const T last = ItemAt<T>(data.Data(), length - 1);
      for (m = length - 2; m >= 0; --m)
        if (!(ItemAt<T>(data.Data(), m) == last)) break;
    });
  }
  return A->SliceFromTo(A->GetLow(), A->GetLow() + m);
}

bool IsIndexArray(IArrayNew* A) {
  // Relies on the index codes being neighbours in the enumeration; float indexes count too, unlike
  // in IsIndexIntArray.
  return A && A->GetElementType() >= vtIndex32 && A->GetElementType() <= vtIndexFloat64;
}

bool IsIndexIntArray(IArrayNew* A, bool& AIs32) {
  if (!A) return false;
  const TKXVarType type = A->GetElementType();
  // Set for every existing array, so false can also mean that this is no index array at all. For a
  // null array it stays as the caller left it, so look at the return value first.
  AIs32 = type == vtIndex32;
  return type == vtIndex32 || type == vtIndex64;
}

bool IsSectionArray(IArrayNew* A, TKXVarType& AType) {
  if (!A) return false;
  // Receives the element type even when the answer is false, and stays untouched for a null array.
  AType = A->GetElementType();
  return AType >= vtSection32 && AType <= vtSectionFloat64;
}

bool IsSectionIntArray(IArrayNew* A, bool& AIs32) {
  if (!A) return false;
  const TKXVarType type = A->GetElementType();
  // False here covers 64-bit sections as well as arrays of other types; only the return value
  // tells them apart.
  AIs32 = type == vtSection32;
  return type == vtSection32 || type == vtSection64;
}
