// Writes one file of every save-data format into the folder given, for the independent readers
// of read_sample_files.py: two synchronous sources of a sine and a ramp, a spectrum-free set.

#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/datafiles/tests/buffer_source.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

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
  const auto sync = Container({BufferSource<double>(sine, dtFloat64, -1, 1, 44100), BufferSource<double>(ramp, dtFloat64, -1, 1, 44100)});
  const auto mixed = Container({BufferSource<double>(sine, dtFloat64, -1, 1, 44100), BufferSource<double>({1, 2, 3}, dtFloat64, -1, 1, 10)});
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
      {"data.csv", ListOf(a, b), 4, "Precision=10"},
      {"data.json", ListOf(a, b), 5, ""},
      {"data.wav", ListOf(a, b), 2, "SampleFrequency=-1"},
      {"data.mat", ListOf(a, sync, mixed), 1, ""},
      {"data.bin", ListOf(a, b), 3, "DataType=INT16"},
  };
  for (const Save& s : saves) {
    if (!formats.SaveObjectData(s.objects, dir.filePath(QString::fromLatin1(s.name)), s.id, QString::fromLatin1(s.options))) {
      std::fprintf(stderr, "saving %s failed\n", s.name);
      return 1;
    }
  }
  return 0;
}
