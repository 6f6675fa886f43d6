// Writes the classic generator's waveforms, the value chunks of the collector and the generator
// and a data collector's recording into a folder, for the independent reader beside it.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/app_ini.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "scheme/classic_waveforms.h"
#include "scheme/data_collector.h"
#include "scheme/source_signal_generator.h"
#include "signals/tests/buffer_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>

namespace {

QString folder;

void WriteBytes(const QString& name, const QByteArray& bytes) {
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    std::exit(1);
  }
}

QByteArray ChunkOf(ISignal* object, const TFourChars& id) {
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  object->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  QByteArray bytes(int(h.GetSize(id)), 0);
  h.ReadN(id, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

QJsonArray Waveforms() {
  QJsonArray cases;
  int index = 0;
  for (TSignalTypeSoft type : {ssSine, ssTriangle, ssBlock})
    for (double symmetry : {0.0, 0.25, 0.5, 1.0})
      for (double phase : {0.0, 0.25, 0.75})
        for (double samplesPerPeriod : {100.0, 37.3}) {
          TClassicWaveform w;
          w.type = type;
          w.symmetry = symmetry;
          w.phase = phase;
          w.amplitude = 2.5;
          w.offset = 0.5;
          w.sampleFrequency = 1e6;
          w.frequency = 1e6 / samplesPerPeriod;
          std::vector<double> x(500, std::nan(""));
          ComputeClassicWaveform(w, x);
          const QString name = QStringLiteral("wave%1.f64").arg(index++);
          WriteBytes(name, QByteArray(reinterpret_cast<const char*>(x.data()), int(x.size() * sizeof(double))));
          cases.append(QJsonObject{{"file", name},
                                   {"type", int(type)},
                                   {"symmetry", symmetry},
                                   {"phase", phase},
                                   {"amplitude", w.amplitude},
                                   {"offset", w.offset},
                                   {"sampleFrequency", w.sampleFrequency},
                                   {"frequency", w.frequency},
                                   {"count", int(x.size())}});
        }
  return cases;
}

void Chunks(QJsonObject& description) {
  ComPtr<TSourceSignalGenerator> generator(NewObject<TSourceSignalGenerator>(nullptr));
  generator->HoldChanges(false);
  generator->SetSignalType(ssTriangle);
  generator->SetFrequency(1234.5);
  generator->SetPhase(0.25);
  generator->SetAmplitude(3);
  generator->SetOffset(-1);
  generator->SetSymmetry(0.3);
  generator->SetFixedRange(true);
  generator->ReleaseChanges();
  WriteBytes("soge.bin", ChunkOf(generator.get(), "SOGE"));
  description["soge"] = QJsonObject{{"type", 1},        {"frequency", 1234.5}, {"phaseDegrees", 90},
                                    {"amplitude", 3},   {"offset", -1},        {"symmetry", 0.3},
                                    {"resolution", 52}, {"fixedRange", -1}};
  generator->HideNotify();

  ComPtr<TBufferSource> source = BufferSource(std::vector<int16_t>(8, 1), dtInt16);
  ComPtr<TIODataCollector> collector(NewObject<TIODataCollector>(nullptr));
  collector->SetFullOption(foOverwrite);
  collector->SetDataSize(10);
  collector->ConnectSource(source.get());
  source->Changed(change::NewData);
  source->SetDataSize(5);
  source->bytes.resize(10);
  source->Changed(change::NewData | change::ContinuationPart);
  WriteBytes("dcoo.bin", ChunkOf(collector.get(), "DCOO"));
  description["dcoo"] = QJsonObject{{"fillMode", 0}, {"optionCode", 3}, {"samples", 3}, {"wrapped", -1}};

  // A recording of two full buffers by a collector whose name holds blanks.
  {
    TAppIniAccess ini;
    ini->WriteBool("DataCollector", "UseUserAutoSavePath", true);
    ini->WriteString("DataCollector", "UserAutoSavePath", folder + "/recording");
    ini->UpdateFile();
  }
  QDir().mkpath(folder + "/recording");
  collector->SetName("Chart recorder");
  collector->SetFullOption(foSaveAndFlush);
  source->SetDataSize(6);
  source->bytes.resize(12);
  source->Changed(change::NewData);
  for (int block = 0; block < 3; ++block) source->Changed(change::NewData | change::ContinuationPart);
  description["recording"] = QJsonObject{{"section", collector->GetName(0, TNameFlags(0))}, {"files", 2},
                                         {"dataSize", 10}, {"sampleFrequency", 1000}};
  collector->HideNotify();
  source->HideNotify();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  folder = QString::fromLocal8Bit(argv[1]);
  qputenv("XDG_CONFIG_HOME", (folder + "/config").toLocal8Bit());
  QDir().mkpath(folder + "/config");
  QJsonObject description;
  description["waveforms"] = Waveforms();
  Chunks(description);
  WriteBytes("cases.json", QJsonDocument(description).toJson());
  return 0;
}
