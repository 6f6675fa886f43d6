// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one file of every save-data format into the folder given, for the independent readers
// of read_sample_files.py: two synchronous sources of a sine and a ramp, a spectrum-free set; a
// CSV file with spaces between its columns; and records as the demo instruments measure them, of
// integer codes at each of their resolutions and of their longest record length.

#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "signals/tests/buffer_source.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

namespace {

// The resolutions of the demo instruments and their longest record, as the live demo measures.
constexpr int kDemoResolutions[] = {8, 10, 12, 14, 16};
constexpr uint64_t kLongestDemoRecord = 1000000;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  RegisterDataFileFormats();
  std::vector<double> sine(1000), ramp(1000);
  for (size_t i = 0; i < sine.size(); ++i) {
    sine[i] = 0.8 * std::sin(2 * M_PI * double(i) / 100);
    ramp[i] = -1 + 2 * double(i) / 1000;
  }
  const auto a = BufferSource<double>(sine, dtFloat64, -1, 1, 44100);
  const auto b = BufferSource<double>(ramp, dtFloat64, -1, 1, 44100);
  for (const auto& s : {a, b}) {
    s->SetResolution(16);
    s->SetUnit(QStringLiteral("V"));
    s->SetDateTime(45356.5);
  }
  a->SetName(QStringLiteral("Sine"));
  b->SetName(QStringLiteral("Ramp"));
  const auto sync = Container(
      {BufferSource<double>(sine, dtFloat64, -1, 1, 44100), BufferSource<double>(ramp, dtFloat64, -1, 1, 44100)});
  const auto mixed = Container(
      {BufferSource<double>(sine, dtFloat64, -1, 1, 44100), BufferSource<double>({1, 2, 3}, dtFloat64, -1, 1, 10)});
  mixed->outputs[1]->SetDomain(dmFrequency);
  mixed->outputs[1]->SetBinsPerHz(2);

  TDataFileFormats& formats = DataFileFormats();
  struct Save {
    const char* name;
    TInterfaceList objects;
    uint32_t id;
    const char* options;
  };
  const Save saves[] = {
      {"data.csv", ListOf(a, b), 4, "Precision=10"},       {"data.json", ListOf(a, b), 5, ""},
      {"data.wav", ListOf(a, b), 2, "SampleFrequency=-1"}, {"data.mat", ListOf(a, sync, mixed), 1, ""},
      {"data.bin", ListOf(a, b), 3, "DataType=INT16"},
  };
  std::vector<Save> all(std::begin(saves), std::end(saves));
  all.push_back({"space.csv", ListOf(a, b), 4, "ColumnSeparator=Space\nSampleNumber=1\nPrecision=10"});

  // Codes that cover a resolution's whole range in a fixed pseudo-random order, held in the
  // smallest type of the demo instruments (8 bits, else 16 bits, shifted to its top).
  std::vector<ComPtr<TBufferSource>> records;
  std::vector<QByteArray> names;
  names.reserve(std::size(kDemoResolutions) * 5);  // the saves keep pointers into them
  for (const int bits : kDemoResolutions) {
    const int typeBits = bits > 8 ? 16 : 8;
    std::vector<uint16_t> wide;
    std::vector<uint8_t> narrow;
    for (uint64_t i = 0; i < kLongestDemoRecord; ++i) {
      const uint64_t code = (i * 2654435761u) % (uint64_t(1) << bits);
      if (typeBits == 16)
        wide.push_back(uint16_t(code << (16 - bits)));
      else
        narrow.push_back(uint8_t(code));
    }
    records.push_back(typeBits == 16 ? BufferSource<uint16_t>(wide, dtUInt16, -1, 1, 1e6)
                                     : BufferSource<uint8_t>(narrow, dtUInt8, -1, 1, 1e6));
    records.back()->SetResolution(uint32_t(bits));
    records.back()->SetUnit(QStringLiteral("V"));
    for (const char* extension : {"csv", "json", "wav", "mat", "bin"}) {
      names.push_back(QStringLiteral("demo%1.%2").arg(bits).arg(QLatin1String(extension)).toLatin1());
      const uint32_t id = formats.GetFormatFromExtension(QLatin1String(extension))->FileTypeID();
      all.push_back({names.back().constData(), ListOf(records.back()), id,
                     id == 4   ? "Precision=10"
                     : id == 3 ? "DataType=UINT16"
                               : ""});
    }
  }
  for (const Save& s : all) {
    if (!formats.SaveObjectData(s.objects, dir.filePath(QString::fromLatin1(s.name)), s.id,
                                QString::fromLatin1(s.options))) {
      std::fprintf(stderr, "saving %s failed\n", s.name);
      return 1;
    }
  }
  return 0;
}
