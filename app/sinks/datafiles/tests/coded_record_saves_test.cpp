// SPDX-License-Identifier: GPL-3.0-or-later
// Saving an instrument channel's record, which it holds as codes: the sample writers read the
// codes a block at a time and write the bytes that the channel's Float64 buffer gives, in every
// output type, at sizes around the blocks, for 8- to 16-bit records of several channels; the
// channel keeps no Float64 copy of the record after a save, and the CSV rows' threads hold
// little memory beside the records.
#include "sinks/datafiles/csv_row_blocks.h"
#include "sinks/datafiles/csv_writer.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/datafiles/json_file_format.h"
#include "sinks/datafiles/source_lists.h"
#include "sinks/datafiles/tests/save_target.h"

#include "arrays/kx_array.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "signals/settings/scope_settings.h"
#include "signals/source_samples.h"
#include "signals/tests/buffer_source.h"
#include "workers/bridges/data_outputs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct TRecordKind {
  TKXVarType codeType;
  int32_t bits;
};
const TRecordKind kKinds[] = {{vtUInt8, 8},  {vtInt8, 8},   {vtInt16, 12}, {vtUInt16, 12},
                              {vtInt16, 14}, {vtInt16, 16}, {vtUInt16, 16}};
// Around the writer's blocks (2048 through Float64, 8192 per source, 32768 before a run takes
// a table) and one sample.
const int64_t kSizes[] = {1, 2047, 2049, 8192, 8193, 32767, 32768, 65537};

// A record of n codes that meets every code of its resolution, scaled to volts as an instrument
// scales its codes, over the instrument's axis.
TKXDataPtr CodedRecord(const TRecordKind& kind, int64_t n, int32_t seed, const TKXDataPtr& axis) {
  const int32_t size = VarTypeSize(kind.codeType);
  const bool isSigned = kind.codeType == vtInt8 || kind.codeType == vtInt16;
  const int64_t levels = int64_t(1) << kind.bits;
  const int64_t low = isSigned ? -levels / 2 : 0;
  std::vector<char> codes(size_t(n * size));
  for (int64_t i = 0; i < n; ++i) {
    const int64_t code = low + (i * 7919 + seed * 104729) % levels;
    std::memcpy(codes.data() + i * size, &code, size_t(size));
  }
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(kind.codeType, codes.data(), int32_t(n), 0));
  data->SetBase(axis);
  data->SetUnit(QStringLiteral("V"));
  data->SetResolution(kind.bits);
  data->SetFlags(kDataFinal);
  const double range = 0.4 * (seed + 1);
  const double gain = 2 * range / double(levels);
  const double offset = isSigned ? 0.01 * seed : -range + 0.01 * seed;
  const TKXDataPtr scaled = ScaleData(data, gain, offset, QStringLiteral("V"));
  return SetDataMinMax(scaled, offset + double(low) * gain, offset + double(low + levels - 1) * gain);
}

class CodedRecordSaves : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    if (hw) hw->HideNotify();
    hw = nullptr;
    AppEnvironmentTest::TearDown();
  }
  // The instrument's channels holding records of one kind and size.
  TInterfaceList Channels(const TRecordKind& kind, int64_t n) {
    if (!hw) hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=3")));
    const auto factory = CreateDataFactory(nullptr);
    factory->SetDelta(1e-6);
    factory->SetUnit(QStringLiteral("s"));
    const TKXDataPtr axis = CropData(factory->Build(), 0, n, 0, 0, 0);
    TInterfaceList list;
    for (int32_t k = 0; k < 3; ++k) {
      TDemoChannel* channel = hw->DemoChannel(k);
      channel->SetData(CodedRecord(kind, n, k, axis));
      list.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(channel))));
    }
    return list;
  }
  // What each channel's Float64 buffer holds, as sources with the channel's range, the float
  // copies dropped again.
  std::vector<ComPtr<TBufferSource>> Buffers(int64_t n) {
    std::vector<ComPtr<TBufferSource>> buffers;
    for (int32_t k = 0; k < 3; ++k) {
      TDemoChannel* channel = hw->DemoChannel(k);
      const auto* samples = static_cast<const double*>(channel->GetDataPointer());
      buffers.push_back(BufferSource(std::vector<double>(samples, samples + n), dtFloat64, channel->GetMinVal(),
                                     channel->GetMaxVal()));
      channel->DropFloatCopy();
    }
    return buffers;
  }
  static TInterfaceList ListOfAll(const std::vector<ComPtr<TBufferSource>>& sources) {
    TInterfaceList list;
    for (const auto& s : sources) list.append(ComPtr<IInterface>(QueryAs<IInterface>(s.get())));
    return list;
  }
  bool AnyFloatCopy() const {
    for (int32_t k = 0; k < 3; ++k)
      if (hw->DemoChannel(k)->HasFloatCopy()) return true;
    return false;
  }
  ComPtr<TDemoHW> hw;
};

const uint32_t kOutputTypes[] = {dtInt8,   dtInt16,  dtInt32,  dtInt64,   dtUInt8,
                                 dtUInt16, dtUInt32, dtUInt64, dtFloat32, dtFloat64};

TEST_F(CodedRecordSaves, TheSampleWriterWritesWhatTheFloatBufferGives) {
  for (const TRecordKind& kind : kKinds)
    for (int64_t n : kSizes) {
      const TInterfaceList channels = Channels(kind, n);
      const std::vector<ComPtr<TBufferSource>> buffers = Buffers(n);
      for (uint32_t type : kOutputTypes)
        for (bool clamp : {true, false})
          for (qsizetype sources : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "code " << int(kind.codeType) << ", " << kind.bits << " bits, " << n << " samples, "
                         << DataTypeToStr(type).toStdString() << ", clamp " << clamp << ", " << sources << " sources");
            TMemoryStream fromCodes, fromBuffers;
            ASSERT_TRUE(WriteInterleavedSamples(fromCodes, channels.mid(0, sources), 0, n, type, clamp));
            ASSERT_TRUE(WriteInterleavedSamples(fromBuffers, ListOfAll(buffers).mid(0, sources), 0, n, type, clamp));
            ASSERT_EQ(fromCodes.Data(), fromBuffers.Data());
          }
      // A part from the middle on.
      TMemoryStream partFromCodes, partFromBuffers;
      ASSERT_TRUE(WriteInterleavedSamples(partFromCodes, channels, n / 3, n - n / 3, dtInt16, true));
      ASSERT_TRUE(WriteInterleavedSamples(partFromBuffers, ListOfAll(buffers), n / 3, n - n / 3, dtInt16, true));
      ASSERT_EQ(partFromCodes.Data(), partFromBuffers.Data());
      EXPECT_FALSE(AnyFloatCopy());
    }
}

TEST_F(CodedRecordSaves, CSVRowsAreWhatTheFloatBufferGives) {
  TCSVColumns columns;
  columns.StoreSampleNumber = true;
  TCSVNumbers numbers;
  for (const TRecordKind& kind : {kKinds[0], kKinds[2], kKinds[5]})
    for (int64_t n : {int64_t(1), int64_t(32769)}) {
      const TInterfaceList channels = Channels(kind, n);
      const std::vector<ComPtr<TBufferSource>> buffers = Buffers(n);
      TMemoryStream fromCodes, fromBuffers;
      ASSERT_TRUE(WriteASCIIData(fromCodes, channels, 1, n - 1, 1, 0, 1e-6, columns, numbers));
      ASSERT_TRUE(WriteASCIIData(fromBuffers, ListOfAll(buffers), 1, n - 1, 1, 0, 1e-6, columns, numbers));
      ASSERT_EQ(fromCodes.Data(), fromBuffers.Data()) << n;
      EXPECT_FALSE(AnyFloatCopy());
    }
}

// The formats themselves, through the registry as the console's save calls them, on records the
// instrument measured.
TEST_F(CodedRecordSaves, NoFormatLeavesAFloatCopyOfTheRecord) {
  RegisterDataFileFormats();
  SaveTarget target;
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=3")));
  ASSERT_GE(hw->PutNextValue(scope_setting::DataSize, -1, 40000), 0);
  hw->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(hw->Running());
  TInterfaceList channels;
  for (int32_t k = 0; k < 2; ++k) {
    // The time domain, which a WAVE file asks for.
    hw->DemoChannel(k)->SetDomain(dmTime);
    channels.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(hw->DemoChannel(k)))));
  }
  ASSERT_EQ(hw->DemoChannel(0)->GetDataSize(), 40000);
  for (const char* extension : {"bin", "wav", "csv", "mat"}) {
    SCOPED_TRACE(extension);
    TCustomDataFileFormat* format = DataFileFormats().GetFormatFromExtension(QString::fromLatin1(extension));
    ASSERT_NE(format, nullptr);
    const QString name = target.Path(QStringLiteral("record.") + QLatin1String(extension));
    ASSERT_TRUE(
        DataFileFormats().SaveObjectData(channels, name, format->FileTypeID(), QStringLiteral("DataType=INT16")));
    EXPECT_GT(QFileInfo(name).size(), 40000);
    EXPECT_FALSE(AnyFloatCopy());
  }
}

// The numbers of a JSON file's data, between its brackets.
QByteArray JSONData(const QByteArray& text) {
  const qsizetype start = text.indexOf("\"data\": [");
  return start < 0 ? QByteArray() : text.mid(start, text.indexOf(']', start) - start);
}

// JSON writes the values a block at a time: the same numbers around the blocks as from the
// Float64 buffer of a processing output that holds its record as codes.
TEST_F(CodedRecordSaves, JSONDataIsWhatTheFloatBufferGives) {
  SaveTarget target;
  TJSONFileFormat format;
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  for (int64_t n : {int64_t(1), int64_t(65535), int64_t(65536), int64_t(65537), int64_t(131073)}) {
    ComPtr<TKXDataOutputDual> output(NewObject<TKXDataOutputDual>(nullptr));
    output->SetDataTypeSI(dtFloat64);
    output->SetData(CodedRecord(kKinds[5], n, 1, CropData(factory->Build(), 0, n, 0, 0, 0)));
    TInterfaceList codes;
    codes.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(output.get()))));
    ASSERT_TRUE(format.SaveObjectData(codes, target.Path("codes.json"), nullptr));
    const auto* samples = static_cast<const double*>(output->GetDataPointer());
    const auto buffer =
        BufferSource(std::vector<double>(samples, samples + n), dtFloat64, output->GetMinVal(), output->GetMaxVal());
    ASSERT_TRUE(format.SaveObjectData(ListOfAll({buffer}), target.Path("buffer.json"), nullptr));
    const QByteArray fromCodes = JSONData(target.Read("codes.json"));
    EXPECT_EQ(fromCodes.count(',') + 1, n);
    EXPECT_EQ(fromCodes, JSONData(target.Read("buffer.json"))) << n;
  }
}

// The sanitizers' runtimes keep memory of their own beside each allocation and each freed one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CODED_RECORD_SAVES_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CODED_RECORD_SAVES_SANITIZED 1
#endif
#endif

// A line of the process's status ("VmHWM", "VmRSS") in MB.
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0 && line[std::strlen(key)] == ':')
      return double(std::strtoll(line.c_str() + std::strlen(key) + 1, nullptr, 10)) / 1024;
  return 0;
}

constexpr int kNoPeakReset = 254;

// Eight threads writing the CSV rows of three long 16-bit records, each of another kind of codes,
// hold a few blocks of text and the texts of two kinds of codes at a time, not blocks and texts
// for each thread and kind: the rows add less than 16 MB to the process's peak.
TEST_F(CodedRecordSaves, CSVRowsOfEightThreadsTakeLittleMemory) {
#ifdef CODED_RECORD_SAVES_SANITIZED
  GTEST_SKIP() << "the sanitizers' own memory hides the rows'";
#endif
  constexpr int64_t kSamples = 1000000;
  constexpr int kThreads = 8;
  constexpr int kMostMB = 16;
  const TInterfaceList channels = Channels(kKinds[5], kSamples);
  std::vector<std::unique_ptr<TSourceSamples>> samples;
  std::vector<TCSVSourceColumn> columns;
  for (qsizetype i = 0; i < channels.size(); ++i) {
    const ComPtr<ISource> source = SourceAt(channels, i);
    samples.push_back(std::make_unique<TSourceSamples>(source.get()));
    columns.push_back({samples.back().get(), source->GetDataTypeSI(), source->GetMinVal(), source->GetMaxVal()});
  }
  TCSVRowLayout layout;
  layout.BaseDelta = 1e-6;
  const pid_t pid = fork();
  if (pid == 0) {
    // The peak starts again from what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusMB("VmHWM");
    if (before > StatusMB("VmRSS") + 1) _exit(kNoPeakReset);
    const bool written = WriteCSVRowBlocks(layout, columns, kSamples, CSVBlockRows(layout, columns.size()), kThreads,
                                           [](const char*, int64_t) {});
    _exit(written ? std::min(kNoPeakReset - 1, int(std::ceil(StatusMB("VmHWM") - before))) : 255);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoPeakReset) GTEST_SKIP() << "the system keeps the process's peak";
  EXPECT_LT(WEXITSTATUS(status), kMostMB) << "MB more than the records";
}

}  // namespace
