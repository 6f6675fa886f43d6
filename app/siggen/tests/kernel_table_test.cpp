// Every pair of the kernel table, and the types outside it.
#include "arrays/data_exceptions.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const TKXVarType kInputTypes[] = {vtInt16, vtInt32, vtInt64, vtFloat32, vtFloat64};
const TKXVarType kOutputTypes[] = {vtUInt8, vtUInt16, vtUInt32, vtInt8, vtInt16, vtInt32, vtInt64, vtFloat32, vtFloat64};

// Four modulation values of 1 in the element type of the input.
std::vector<uint8_t> OnesOf(TKXVarType type) {
  std::vector<uint8_t> bytes(4 * 8);
  for (int i = 0; i < 4; ++i) {
    switch (type) {
      case vtInt16: reinterpret_cast<int16_t*>(bytes.data())[i] = 1; break;
      case vtInt32: reinterpret_cast<int32_t*>(bytes.data())[i] = 1; break;
      case vtInt64: reinterpret_cast<int64_t*>(bytes.data())[i] = 1; break;
      case vtFloat32: reinterpret_cast<float*>(bytes.data())[i] = 1; break;
      default: reinterpret_cast<double*>(bytes.data())[i] = 1; break;
    }
  }
  return bytes;
}

double ElementAt(const uint8_t* bytes, TKXVarType type, int i) {
  switch (type) {
    case vtUInt8: return bytes[i];
    case vtUInt16: return reinterpret_cast<const uint16_t*>(bytes)[i];
    case vtUInt32: return reinterpret_cast<const uint32_t*>(bytes)[i];
    case vtInt8: return reinterpret_cast<const int8_t*>(bytes)[i];
    case vtInt16: return reinterpret_cast<const int16_t*>(bytes)[i];
    case vtInt32: return reinterpret_cast<const int32_t*>(bytes)[i];
    case vtInt64: return double(reinterpret_cast<const int64_t*>(bytes)[i]);
    case vtFloat32: return reinterpret_cast<const float*>(bytes)[i];
    default: return reinterpret_cast<const double*>(bytes)[i];
  }
}

// A modulated symmetric triangle (start 0, one tenth of a cycle per sample) around 50 with
// amplitude 10: the phases are 0.35, 0.45, 0.55, 0.65 after the shift by a quarter.
TEST(SignalKernelTable, EveryPairReadsItsInputAndWritesItsOutputType) {
  for (TKXVarType in : kInputTypes) {
    const std::vector<uint8_t> ones = OnesOf(in);
    for (TKXVarType out : kOutputTypes) {
      SCOPED_TRACE(testing::Message() << "input " << int(in) << " output " << int(out));
      const int width = VarTypeSize(out);
      std::vector<uint8_t> bytes(4 * 8 + 8, 0xA5);
      double rangeMin = 0, rangeMax = 0, phase = 0;
      SignalKernelFor(in, out)(ones.data(), bytes.data(), 4, &rangeMin, &rangeMax, sgstTriangle, 0.1, 0, &phase, 10,
                               50, 0.5, 0);
      const bool isFloat = out == vtFloat32 || out == vtFloat64;
      // Fractions 0.35, 0.45 on the rising line (low 40, slope 40), 0.55, 0.65 on the falling one.
      const double expected[] = {40 + 0.35 * 40, 40 + 0.45 * 40, 80 - 0.55 * 40, 80 - 0.65 * 40};
      for (int i = 0; i < 4; ++i) {
        const double want = isFloat ? expected[i] : std::nearbyint(expected[i]);
        EXPECT_NEAR(ElementAt(bytes.data(), out, i), want, out == vtFloat32 ? 1e-5 : 1e-12) << i;
      }
      for (size_t b = size_t(4 * width); b < bytes.size(); ++b) ASSERT_EQ(bytes[b], 0xA5) << "wrote past its elements";
      EXPECT_NEAR(phase, 0.4, 1e-15);
    }
  }
}

TEST(SignalKernelTable, RejectsTypesOutsideTheTableBeforeGenerating) {
  for (TKXVarType in : {vtUndefined, vtBool8, vtUInt8, vtUInt16, vtUInt32, vtUInt64, vtInt8, vtIndex32, vtRecord})
    EXPECT_THROW(SignalKernelFor(in, vtInt16), EKXDUnsupportedInputDataType) << int(in);
  for (TKXVarType out : {vtUndefined, vtBool8, vtUInt64, vtIndex64, vtSectionFloat64})
    EXPECT_THROW(SignalKernelFor(vtFloat64, out), EKXDUnsupportedOutputDataType) << int(out);
}

}  // namespace
