// SPDX-License-Identifier: GPL-3.0-or-later
// Writes what independent readers check of the generator's files: a saved "AWG " container
// with its waveform, and, for every WAVE file in the folder, the waveform a generator took from
// it (or the error it refused it with).
#include "generator/tests/test_valid_generator.h"
#include "generator/valid_fg_kxdata.h"

#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "instruments/model_product_ids.h"
#include "services/tests/scoped_ui_texts.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray FloatBytes(const std::vector<float>& samples) {
  return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

// The arbitrary waveform as a generator hands it out for writing.
std::vector<float> ArbitrarySamples(TCustomFG& generator) {
  uint32_t count = 0;
  const float* samples = generator.LockData(count);
  std::vector<float> copy(samples, samples + (samples ? count : 0));
  generator.UnlockData(false);
  return copy;
}

// A QV5 whose waveform is a plain buffer, as the generator model holds it.
ComPtr<TCustomFG> MakeModelQV5() {
  ComPtr<TWaveformTestFG> generator(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
  generator->SetProductID(uint32_t(ProductIDOfScopeType(stQV5)));
  return generator;
}

// A data-fed QV5, which keeps its waveform as a data set.
class TFileCaseFG : public TValidFGKXData {
 public:
  TFileCaseFG() : TValidFGKXData(QStringLiteral("QV5")) { FProductID = uint32_t(ProductIDOfScopeType(stQV5)); }
};
ComPtr<TCustomFG> MakeDataFedQV5() { return ComPtr<TCustomFG>(NewObject<TFileCaseFG>()); }

using TGeneratorMaker = ComPtr<TCustomFG> (*)();

bool WriteSavedGenerator(const QDir& folder, TGeneratorMaker make) {
  const auto generator = make();
  TFGSettings* settings = generator->CurrentSettings();
  settings->SetSignalType(gstArbitrary);
  settings->SetDataSizeArbitrary(1000);
  uint32_t count = 0;
  float* samples = generator->LockData(count);
  for (uint32_t i = 0; i < count; ++i) samples[i] = float(std::sin(2 * M_PI * i / 250.0));
  samples[0] = 1.0f;  // beyond the highest code
  samples[1] = -1.0f;
  generator->UnlockData(true);
  TMemoryStream memory;
  {
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    generator->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  return WriteFile(folder.filePath(QStringLiteral("generator.awg")), memory.Data()) &&
         WriteFile(folder.filePath(QStringLiteral("generator.f32")), FloatBytes(ArbitrarySamples(*generator))) &&
         WriteFile(folder.filePath(QStringLiteral("generator.id")), QByteArray::number(ProductIDOfScopeType(stQV5)));
}

bool WriteLoadedWave(const QDir& inputs, const QDir& folder, const QString& name, TGeneratorMaker make) {
  QFile file(inputs.filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  TMemoryStream memory(file.readAll());
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  const auto generator = make();
  const QString base = folder.filePath(name.chopped(4));
  try {
    generator->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), 0);
  } catch (const Exception& e) {
    return WriteFile(base + QStringLiteral(".error"), e.Message().toUtf8());
  }
  return WriteFile(base + QStringLiteral(".loaded"), FloatBytes(ArbitrarySamples(*generator))) &&
         WriteFile(base + QStringLiteral(".size"),
                   QByteArray::number(generator->CurrentSettings()->GetDataSizeArbitrary()) + ' ' +
                       QByteArray::number(int(generator->CurrentSettings()->GetSignalType())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const TScopedUITexts texts{
      {KXID_UNSUPPORTED_WAVE_FORMAT, QStringLiteral("Unsupported WAVE format: %d bits, %d channels.")}};
  // The generator model's buffer in the folder, the data-fed generator's in "kxdata" within it.
  bool ok = folder.mkpath(QStringLiteral("kxdata"));
  const QDir dataFed(folder.filePath(QStringLiteral("kxdata")));
  for (const auto& [output, make] : {std::pair{folder, &MakeModelQV5}, std::pair{dataFed, &MakeDataFedQV5}}) {
    ok = WriteSavedGenerator(output, make) && ok;
    for (const QString& name : folder.entryList({QStringLiteral("*.wav")}, QDir::Files))
      ok = WriteLoadedWave(folder, output, name, make) && ok;
  }
  if (!ok) std::fprintf(stderr, "could not write the generator files\n");
  return ok ? 0 : 1;
}
