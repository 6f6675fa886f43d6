// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of records held as codes, whose cells copy the texts of their codes, are byte for byte
// the rows of the same doubles held as Float64 samples, which are formatted one by one: for every
// number option and layout, and for the codes at the edges (the lowest and highest, values that
// round across a digit boundary, ties at each precision, negative zero).

#include "sinks/datafiles/csv_code_texts.h"
#include "sinks/datafiles/csv_column_codes.h"
#include "sinks/datafiles/csv_writer.h"

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "signals/source_samples.h"
#include "signals/tests/buffer_source.h"
#include "workers/bridges/data_outputs.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace {

struct TCodedColumn {
  TKXVarType codeType;
  double gain, offset;
};

// Ties of the rounding at many precisions (codes in volts of a 16-bit record), values that round
// up to the next power of ten (codes 10, 100, 1000 and 10000 at up to 8 digits), negative zero
// (code 0 times a negative gain without an offset) and offsets. The unsigned
// codes' products and sums are exact, so their doubles are the same at every processor level and
// wherever a code lies in a block.
const TCodedColumn kCodedColumns[] = {
    {vtInt16, 1.0 / 32768, 0}, {vtInt16, 0.0999999996, 0}, {vtUInt16, 3.0 / 1024, -1.5}, {vtInt16, -1.0 / 128, 0.03125},
    {vtInt8, -1.0 / 128, 0},   {vtUInt8, 1.0 / 64, -2},    {vtInt8, 0.0999999996, 0},
};

// Every code of each column's type, and more rows than a 16-bit code has values.
constexpr int64_t kCodedRows = 65536 + 3;

ComPtr<TKXDataOutputDual> CodedColumnOutput(const TCodedColumn& column) {
  const int32_t size = VarTypeSize(column.codeType);
  std::vector<char> codes(size_t(kCodedRows * size));
  // An odd step meets every code of the type.
  for (int64_t i = 0; i < kCodedRows; ++i) {
    const uint64_t code = uint64_t(i) * 7919;
    std::memcpy(codes.data() + i * size, &code, size_t(size));
  }
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(column.codeType, codes.data(), int32_t(kCodedRows), 0));
  data->SetBase(CropData(factory->Build(), 0, kCodedRows, 0, 0, 0));
  data->SetUnit(QStringLiteral("V"));
  data->SetResolution(8 * size);
  data->SetFlags(kDataFinal);
  ComPtr<TKXDataOutputDual> output(NewObject<TKXDataOutputDual>(nullptr));
  output->SetDataTypeSI(dtFloat64);
  output->SetData(SetDataMinMax(ScaleData(data, column.gain, column.offset, QStringLiteral("V")), -1e4, 1e4));
  output->SetDomain(dmTime);
  return output;
}

// The doubles a save reads from the codes, as Float64 samples.
ComPtr<TBufferSource> FloatCopyOf(ISource* coded) {
  const TSourceSamples samples(coded);
  EXPECT_NE(samples.Codes(), nullptr);
  std::vector<double> values(static_cast<size_t>(kCodedRows));
  samples.Read(0, kCodedRows, values.data());
  return BufferSource(values, dtFloat64, -1e4, 1e4);
}

// Saves of several columns each: a save keeps the texts of two kinds of 16-bit codes, so the first
// formats the cells of its third kind one by one, and the second keeps the texts of that kind and
// of the fourth.
const std::vector<std::vector<size_t>> kSavedTogether = {{0, 1, 2, 4, 5, 6}, {2, 3}};

TEST(CSVCodeTexts, RowsOfCodesAreTheRowsOfTheirDoubles) {
  std::vector<ComPtr<TKXDataOutputDual>> outputs;
  std::vector<ComPtr<TBufferSource>> copies;
  for (const TCodedColumn& column : kCodedColumns) {
    outputs.push_back(CodedColumnOutput(column));
    copies.push_back(FloatCopyOf(outputs.back().get()));
  }
  struct TSeparators {
    char separator, point;
  };
  bool metNegativeZero = false;
  for (const std::vector<size_t>& together : kSavedTogether) {
    TInterfaceList coded, floats;
    for (const size_t k : together) {
      coded.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(outputs[k].get()))));
      floats.append(ComPtr<IInterface>(QueryAs<IInterface>(copies[k].get())));
    }
    for (const TSeparators layout : {TSeparators{';', '.'}, TSeparators{',', ','}})
      for (const TCSVFloatFormat format : {ffmtGeneral, ffmtFixed, ffmtExponent})
        for (const int precision : {1, 2, 5, 8, 10, 12, 15})
          for (const int digits : {0, 3}) {
            TCSVColumns cells;
            cells.ColumnSeparator = QLatin1Char(layout.separator);
            const TCSVNumbers numbers{QLatin1Char(layout.point), format, precision, digits};
            TMemoryStream fromCodes, fromFloats;
            ASSERT_TRUE(WriteASCIIData(fromCodes, coded, 0, kCodedRows, 0, 0, 1e-6, cells, numbers));
            ASSERT_TRUE(WriteASCIIData(fromFloats, floats, 0, kCodedRows, 0, 0, 1e-6, cells, numbers));
            ASSERT_EQ(fromCodes.Data(), fromFloats.Data())
                << "separator " << layout.separator << " point " << layout.point << " format " << int(format)
                << " precision " << precision << " digits " << digits;
            if (format == ffmtExponent && fromFloats.Data().contains(";-0.0")) metNegativeZero = true;
          }
  }
  EXPECT_TRUE(metNegativeZero);
}

// A counting formatter of one text per value.
struct TCountingFormat {
  int* calls;
  char* operator()(char* out, double value) const {
    ++*calls;
    char* const end = std::to_chars(out, out + 32, value).ptr;
    if (value < 1e6) return end;
    std::memset(end, 'x', 30);
    return end + 30;
  }
};

TEST(CSVCodeTexts, ACodesTextServesOnlyTheValueItWasMadeOf) {
  TCSVCodeTexts texts(2);
  int calls = 0;
  const TCountingFormat format{&calls};
  char out[64];
  auto write = [&](uint32_t code, double value) {
    return std::string(out, size_t(texts.Write(out, code, value, format) - out));
  };
  EXPECT_EQ(write(65535, 0.5), "0.5");
  EXPECT_EQ(write(65535, 0.5), "0.5");
  EXPECT_EQ(calls, 1);
  // Another value of the same code, negative zero beside zero: formatted, the kept text stays.
  EXPECT_EQ(write(65535, 0.25), "0.25");
  EXPECT_EQ(write(0, 0.0), "0");
  EXPECT_EQ(write(0, -0.0), "-0");
  EXPECT_EQ(write(65535, 0.5), "0.5");
  EXPECT_EQ(calls, 4);
  // A text longer than an entry is formatted each time.
  const std::string longText = write(7, 1e7);
  EXPECT_GT(int32_t(longText.size()), TCSVCodeTexts::kTextBytes);
  EXPECT_EQ(write(7, 1e7), longText);
  EXPECT_EQ(calls, 6);
}

TEST(CSVCodeTextsPool, KindsShareTheirTextsAsLongAsThereIsRoom) {
  TCSVCodeTextsPool pool(TCSVCodeTexts::Bytes(2) + TCSVCodeTexts::Bytes(1));
  const TCSVCodeTextsPool::TKind volts{0, 2, 1.0 / 32768, 0}, otherGain{0, 2, 1.0 / 16384, 0},
      otherTag{1, 2, 1.0 / 32768, 0}, small{0, 1, 1.0 / 128, 0};
  TCSVCodeTexts* texts = pool.Texts(volts);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(pool.Texts(volts), texts);
  EXPECT_EQ(pool.Texts(otherGain), nullptr);
  EXPECT_EQ(pool.Texts(otherTag), nullptr);
  EXPECT_NE(pool.Texts(small), nullptr);
  EXPECT_EQ(pool.Texts(small), pool.Texts(small));
  EXPECT_EQ(pool.Texts(volts), texts);
}

TEST(CSVColumnCodes, ColumnsOfOneKindShareTheirTexts) {
  const ComPtr<TKXDataOutputDual> first = CodedColumnOutput({vtInt16, 1.0 / 32768, 0});
  const ComPtr<TKXDataOutputDual> second = CodedColumnOutput({vtInt16, 1.0 / 32768, 0});
  const ComPtr<TKXDataOutputDual> other = CodedColumnOutput({vtInt16, 1.0 / 16384, 0});
  const TSourceSamples a(first.get()), b(second.get()), c(other.get());
  TCSVCodeTextsPool pool(int64_t(1) << 30);
  std::vector<uint16_t> codes(4);
  TCSVCodeTexts* texts = TCSVColumnCodes(pool, {&a, dtFloat64}, 0, kCodedRows).Read(0, 4, codes.data());
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(TCSVColumnCodes(pool, {&b, dtFloat64}, 0, kCodedRows).Read(0, 4, codes.data()), texts);
  EXPECT_NE(TCSVColumnCodes(pool, {&c, dtFloat64}, 0, kCodedRows).Read(0, 4, codes.data()), texts);
}

TEST(CSVColumnCodes, TextsWhereTheSaveHasMoreSamplesThanCodes) {
  const ComPtr<TKXDataOutputDual> output = CodedColumnOutput({vtInt16, 1.0 / 32768, 0});
  const TSourceSamples samples(output.get());
  std::vector<uint16_t> codes(4);
  TCSVCodeTextsPool pool(int64_t(1) << 30);
  EXPECT_EQ(TCSVColumnCodes(pool, {&samples, dtFloat64}, 0, 65535).Read(0, 4, codes.data()), nullptr);
  const TCSVColumnCodes column(pool, {&samples, dtFloat64}, 1, 65536);
  ASSERT_NE(column.Read(5, 4, codes.data()), nullptr);
  EXPECT_EQ(codes,
            (std::vector<uint16_t>{uint16_t(5 * 7919), uint16_t(6 * 7919), uint16_t(7 * 7919), uint16_t(8 * 7919)}));
  // Samples of an 8-bit buffer are their codes; those of a float buffer have none.
  std::vector<int8_t> small(300);
  for (size_t i = 0; i < small.size(); ++i) small[i] = int8_t(i);
  const auto buffer = BufferSource(small, dtInt8);
  const TSourceSamples bufferSamples(buffer.get());
  ASSERT_NE(TCSVColumnCodes(pool, {&bufferSamples, dtInt8}, 0, 300).Read(254, 3, codes.data()), nullptr);
  EXPECT_EQ(codes[0], 254);
  EXPECT_EQ(codes[2], 0);
  const auto floats = BufferSource(std::vector<double>(70000), dtFloat64);
  const TSourceSamples floatSamples(floats.get());
  EXPECT_EQ(TCSVColumnCodes(pool, {&floatSamples, dtFloat64}, 0, 70000).Read(0, 4, codes.data()), nullptr);
}

}  // namespace
