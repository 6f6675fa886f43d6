/*
 * Tests the factory that creates explicit arrays from an element type code, and the element
 * storage beneath it. Arrays come zero-filled, unset, copied from raw memory or modelled on
 * another array, and the tests compare shape, bytes and reference counts across the type codes.
 * Large blocks are kept and reused after they are freed, so several tests dirty storage, release
 * it and allocate again to see what the next owner finds. There the scopes and the order of
 * release are part of the test.
 */
#include "array_test_helpers.h"
#include "arrays/element_block.h"
#include "arrays/kx_array.h"
#include "arrays/records.h"
#include "counted_object.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(KXArray, CreatesExplicitArraysByElementType) {
  for (int code = 1; code <= 23; ++code) {
    const auto type = TKXVarType(code);
    ComPtr<IArrayNew> array = TKXArray::Create(type, 4, -2);
    EXPECT_EQ(array->GetElementType(), type) << code;
    EXPECT_EQ(array->GetElementSize(), VarTypeSize(type)) << code;
    EXPECT_EQ(array->GetElementTypeInfo(), VarTypeToTypeInfo(type)) << code;
    EXPECT_EQ(array->GetLow(), -2) << code;
    EXPECT_EQ(array->GetHigh(), 1) << code;
    const auto* bytes = static_cast<const uint8_t*>(array->GetDataPointer());
    // The check goes byte by byte, so it covers every element type without knowing its layout.
    for (int i = 0; i < 4 * VarTypeSize(type); ++i) EXPECT_EQ(bytes[i], 0) << code;
  }
  ComPtr<IArrayNew> empty = TKXArray::Create(vtFloat64, 0, 0);
  // High is Low + length - 1, which puts it at -1 for an empty array starting at 0.
  EXPECT_EQ(empty->GetHigh(), -1);
}

TEST(KXArray, UnsupportedCodesRaise) {
  for (int code : {0, 24, 25, 200}) {
    // The exception is caught by hand, not with EXPECT_THROW, because its message is checked as
    // well.
    try {
      TKXArray::Create(TKXVarType(code), 1, 0);
      ADD_FAILURE() << code;
    } catch (const EKXAUnsupportedData& e) {
      EXPECT_EQ(e.Message(), QLatin1String("Unsupported data.")) << code;
    }
  }
  // A record code alone is not enough: the description has to belong to a bus message, or the
  // array is refused.
  const TKxRecordInfo* position = TypeInfoOf<TSection32>()->record;  // not a bus message
  EXPECT_THROW(TKXArray::CreateEx(vtRecord, position, 1, 0), EKXAUnsupportedData);
}

TEST(KXArray, RecordArraysFromTheirDescription) {
  for (const TKxRecordInfo* info : AllRecordInfos()) {
    if (!info->IsBusMessage()) continue;
    ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, info, 10, 0);
    EXPECT_EQ(array->GetElementType(), vtRecord);
    EXPECT_EQ(array->GetRecordInfo(), info);
    EXPECT_EQ(array->GetElementSize(), info->GetSize());
  }
  // pvExtra is ignored for every other code.
  const TKxRecordInfo* can = TypeInfoOf<TCANMessage>()->record;
  EXPECT_EQ(TKXArray::CreateEx(vtInt32, can, 3, 0)->GetElementType(), vtInt32);
  // Sections have a type code of their own and need no record description. Two 32-bit bounds make
  // 8 bytes.
  ComPtr<IArrayNew> section = TKXArray::Create(vtSection32, 1, 0);
  EXPECT_EQ(section->GetElementType(), vtSection32);
  EXPECT_EQ(section->GetElementSize(), 8);
}

TEST(KXArray, CreateOfRawCopiesBytes) {
  // Three values from Low 5 occupy indices 5..7.
  const double values[] = {1.5, -2.5, 3.25};
  ComPtr<IArrayNew> array = TKXArray::CreateOfRaw(vtFloat64, values, 3, 5);
  auto typed = TypedArray<double>(array);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->GetItem(5), 1.5);
  EXPECT_EQ(typed->GetItem(7), 3.25);
  const TSection64 sections[] = {{1, 2}, {3, 4}};
  auto sectionArray = TypedArray<TSection64>(TKXArray::CreateOfRaw(vtSection64, sections, 2, 0));
  EXPECT_EQ(sectionArray->GetItem(1).nEnd, 4);
}

// Every plain element type: the array has the shape Create gives and every byte of the source.
TEST(KXArray, CreateOfRawCopiesEveryByteOfEveryPlainType) {
  // Room for four elements of up to 16 bytes. A wider plain type would need a larger buffer, as
  // the factory reads 4 * VarTypeSize(type) bytes from it.
  uint8_t source[4 * 16];
  // The factor 37 is odd, so the 64 bytes are all different modulo 256 (1, 38, 75 and so on) and a
  // displaced or skipped byte cannot go unnoticed.
  for (size_t i = 0; i < sizeof source; ++i) source[i] = uint8_t(i * 37 + 1);
  for (int code = vtBool8; code <= vtSectionFloat64; ++code) {
    const auto type = TKXVarType(code);
    ComPtr<IArrayNew> copy = TKXArray::CreateOfRaw(type, source, 4, -2), zeroed = TKXArray::Create(type, 4, -2);
    EXPECT_EQ(copy->GetElementTypeInfo(), zeroed->GetElementTypeInfo()) << code;
    EXPECT_EQ(copy->GetLow(), -2) << code;
    EXPECT_EQ(copy->GetHigh(), 1) << code;
    EXPECT_TRUE(std::equal(source, source + 4 * VarTypeSize(type), static_cast<const uint8_t*>(copy->GetDataPointer())))
        << code;
    // Pairs with the GetDataPointer call inside the comparison.
    copy->ReleaseDataPointer();
  }
  // With no elements a null source is accepted, and High becomes 5 + 0 - 1 = 4.
  EXPECT_EQ(TKXArray::CreateOfRaw(vtInt16, nullptr, 0, 5)->GetHigh(), 4);
}

// The array owns a reference to each interface it copies: the count goes from 0 to 1 and back when
// the array is destroyed. The inner block ends the array before the final check, and the null
// entry has to be passed over on both ways.
TEST(KXArray, CreateOfRawTakesReferencesOfCopiedInterfaces) {
  TCountedObject object;
  IInterface* items[] = {&object, nullptr};
  {
    ComPtr<IArrayNew> array = TKXArray::CreateOfRaw(vtIUnknown, items, 2, 0);
    EXPECT_EQ(object.refs, 1);
  }
  EXPECT_EQ(object.refs, 0);
}

TEST(KXArray, CreateAsMakesANewZeroFilledArrayOfTheSameKind) {
  ComPtr<IArrayNew> source = TKXArray::Create(vtInt16, 10, 100);
  ComPtr<IArrayNew> copy = TKXArray::CreateAs(source.get(), kCreateAsAll);
  EXPECT_EQ(copy->GetElementType(), vtInt16);
  EXPECT_EQ(copy->GetLow(), 100);
  EXPECT_EQ(copy->GetLength(), 10);
  // Only the shape is taken over; the storage must be separate, or writing to one array would
  // change the other.
  EXPECT_NE(copy->GetDataPointer(), source->GetDataPointer());
  EXPECT_EQ(TKXArray::CreateAs(nullptr, kCreateAsAll), nullptr);

  // A shifted array is a view over its source. The factory looks through to the element type and
  // makes an array with storage of its own.
  ComPtr<IArrayNew> shifted = source->Shift(50);
  ComPtr<IArrayNew> fromView = TKXArray::CreateAs(shifted.get(), 5, 0, 0);
  EXPECT_EQ(fromView->GetElementType(), vtInt16);
  EXPECT_NE(QueryAs<IArrayNew>(fromView.get()), nullptr);
  EXPECT_EQ(fromView->GetLength(), 5);
  auto asExplicit = dynamic_cast<TArrayNew<int16_t>*>(fromView.get());
  EXPECT_NE(asExplicit, nullptr);  // an explicit array, not a view without a source
}

}  // namespace

namespace {

// Only the shape is compared, since the contents of an unset array are not defined until someone
// writes them.
TEST(KXArray, UnsetArraysTakeTheShapeOfZeroFilledOnes) {
  for (int code = 1; code <= 23; ++code) {
    const auto type = TKXVarType(code);
    ComPtr<IArrayNew> unset = TKXArray::CreateUnset(type, 4, -2), zeroed = TKXArray::Create(type, 4, -2);
    EXPECT_EQ(unset->GetElementTypeInfo(), zeroed->GetElementTypeInfo()) << code;
    EXPECT_EQ(unset->GetLow(), -2) << code;
    EXPECT_EQ(unset->GetHigh(), 1) << code;
  }
  EXPECT_EQ(TKXArray::CreateUnset(vtInt16, 0, 5)->GetHigh(), 4);
  for (int code : {0, int(vtRecord), 25, 200})
    EXPECT_THROW(TKXArray::CreateUnset(TKXVarType(code), 1, 0), EKXAUnsupportedData) << code;
}

TEST(KXArray, ShortenKeepsTheFirstElementsInPlace) {
  for (const TKXVarType type : {vtBool16, vtUInt8, vtIndex32, vtIndex64, vtFloat64, vtSection64}) {
    ComPtr<IArrayNew> array = TKXArray::CreateUnset(type, 8, 3);
    const int32_t size = array->GetElementSize();
    auto* data = static_cast<uint8_t*>(array->GetDataPointer());
    // At most 8 * 16 = 128 bytes are numbered from 1, so the values do not wrap and each byte is
    // distinct.
    for (int32_t k = 0; k < 8 * size; ++k) data[k] = uint8_t(k + 1);
    // Five elements from Low 3 end at 7. The data pointer must not change, because callers may
    // still hold it.
    TKXArray::Shorten(array.get(), 5);
    EXPECT_EQ(array->GetLow(), 3) << type;
    EXPECT_EQ(array->GetHigh(), 7) << type;
    EXPECT_EQ(array->GetDataPointer(), data) << type;
    for (int32_t k = 0; k < 5 * size; ++k) EXPECT_EQ(data[k], uint8_t(k + 1)) << type;
    // The array has 5 elements by now, so 6 would mean growing. Zero, further down, is a valid
    // length.
    EXPECT_THROW(TKXArray::Shorten(array.get(), 6), EKXAUnsupportedData) << type;
    EXPECT_THROW(TKXArray::Shorten(array.get(), -1), EKXAUnsupportedData) << type;
    TKXArray::Shorten(array.get(), 0);
    EXPECT_EQ(array->GetLength(), 0) << type;
  }
  const ComPtr<IArrayNew> root = TKXArray::Create(vtInt32, 4, 0);
  // Slices, arrays of interface references and null are refused; only a root array of plain
  // elements can be shortened.
  EXPECT_THROW(TKXArray::Shorten(root->Slice(0, 2).get(), 1), EKXAUnsupportedData);
  EXPECT_THROW(TKXArray::Shorten(TKXArray::Create(vtIKXArray, 2, 0).get(), 1), EKXAUnsupportedData);
  EXPECT_THROW(TKXArray::Shorten(nullptr, 0), EKXAUnsupportedData);
}

// Storage an unset array wrote into and gave back must come out zero-filled for the next
// zero-filled array: small blocks go back to the heap, blocks of many megabytes are kept.
TEST(KXArray, ZeroFilledArraysGetNoValuesOfEarlierArrays) {
  // 1000 doubles take 8000 bytes and 4,000,000 take 32 million, which covers both kinds of
  // storage.
  for (const int32_t count : {1000, 4'000'000}) {
    for (int pass = 0; pass < 2; ++pass) {
      ComPtr<IArrayNew> used = TKXArray::CreateUnset(vtFloat64, count, 0);
      // Filling with 1.0 makes any leftover visible to the count of zeros below.
      std::fill_n(static_cast<double*>(used->GetDataPointer()), count, 1.0);
      used->ReleaseDataPointer();
    }
    ComPtr<IArrayNew> fresh = TKXArray::Create(vtFloat64, count, 0);
    const auto* values = static_cast<const double*>(fresh->GetDataPointer());
    EXPECT_EQ(std::count(values, values + count, 0.0), count) << count;
    fresh->ReleaseDataPointer();
  }
}

// A pass over a long record frees its large arrays one after another: the next pass finds the
// storage of each again, the first one freed included, and a block only for its own size.
TEST(KXArray, LargeStorageFreedInTurnServesTheNextBlocksOfItsSizes) {
  constexpr size_t kMiB = size_t(1) << 20;
  // Three different sizes, freed in the order they were allocated, so each block can be recognised
  // by its address when it comes back.
  const size_t sizes[] = {20 * kMiB + 8, 40 * kMiB + 8, 24 * kMiB + 8};
  void* blocks[3];
  for (int i = 0; i < 3; ++i) blocks[i] = AllocateElementStorage(sizes[i]);
  for (int i = 0; i < 3; ++i) FreeElementStorage(blocks[i], sizes[i]);
  // 30 MiB would fit into the kept block of 40 MiB, but a block is handed out only for its own
  // size.
  void* other = AllocateElementStorage(30 * kMiB + 8);
  for (void* block : blocks) EXPECT_NE(other, block);
  for (int i = 0; i < 3; ++i) {
    void* again = AllocateElementStorage(sizes[i]);
    EXPECT_EQ(again, blocks[i]) << i;
    blocks[i] = again;
  }
  // The size given back has to be the one that was allocated, since blocks are found again by it.
  FreeElementStorage(other, 30 * kMiB + 8);
  for (int i = 0; i < 3; ++i) FreeElementStorage(blocks[i], sizes[i]);
}

// Records whose fields hold references are released element by element, so even unset they
// start zeroed, also on a kept block that earlier values left dirty.
TEST(KXValues, UnsetRecordsThatCountReferencesStartZeroed) {
  // Rounding down and adding one gives the smallest number of whole records that takes more than
  // 16 MiB.
  const int64_t count = (int64_t(16) << 20) / int64_t(sizeof(TI2CMessage)) + 1;
  const size_t bytes = size_t(count) * sizeof(TI2CMessage);
  {
    // This block has the same size in bytes as the records below, and its scope ends before they
    // are allocated, so its dirty storage is there to be reused.
    TKxValues<uint8_t> dirty = TKxValues<uint8_t>::Unset(int64_t(bytes));
    std::fill_n(dirty.Data(), bytes, uint8_t(0x5A));
  }
  TKxValues<TI2CMessage> messages = TKxValues<TI2CMessage>::Unset(count);
  const TI2CMessage* items = messages.Data();
  // A leftover 0x5A pattern in either field would be taken for a reference and released later.
  EXPECT_EQ(std::count_if(items, items + count, [](const TI2CMessage& m) { return m.Data || m.Ack; }), 0);
}

TEST(KXValues, GrowingAgainAddsZeros) {
  TKxValues<double> values = TKxValues<double>::Unset(8);
  std::fill_n(values.Data(), 8, 1.0);
  // Shrinking to 2 and growing back to 8 must clear the six elements in between, which held 1.0
  // before. Unset leaves out the zeroing only for the first allocation, not for later growth.
  values.Resize(2);
  values.Resize(8);
  for (int64_t i = 2; i < 8; ++i) EXPECT_EQ(values[i], 0.0) << i;
}

}  // namespace
