// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the classic generator's waveforms, the value chunks of the collector and the generator
// and a data collector's recording into a folder, for the independent reader beside it.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/app_ini.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "scheme/add_subtract_block.h"
#include "scheme/average_block.h"
#include "scheme/classic_waveforms.h"
#include "scheme/data_collector.h"
#include "scheme/multiply_divide_block.h"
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
#include <random>

namespace {

// Shared by WriteBytes, Chunks and main. main sets it from the first argument before it calls a
// writer.
QString folder;

// A failed open and a short write both end the process with status 1, so callers need not check a
// result and a failed run does not report success.
void WriteBytes(const QString& name, const QByteArray& bytes) {
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    std::exit(1);
  }
}

// Saves the object into a stream held in memory, then returns the payload of the one chunk named
// by id. The file built from it therefore holds the bare value bytes, without the container around
// them.
QByteArray ChunkOf(ISignal* object, const TFourChars& id) {
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  object->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  // The size is asked first, so the array has room for the whole chunk before ReadN copies into
  // it.
  QByteArray bytes(int(h.GetSize(id)), 0);
  h.ReadN(id, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

// Three types, four symmetries, three phases and two sampling ratios give 72 cases, wave0.f64 to
// wave71.f64. The sampling ratio changes fastest: wave0 and wave1 differ in it alone, and the
// first triangle is wave24.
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
          // At 100 samples per period the frequency is 10 kHz and the 500 samples cover exactly
          // five periods. At 37.3 they cover about 13.4, so period boundaries also fall between
          // samples.
          w.frequency = 1e6 / samplesPerPeriod;
          // Prefilled with NaN so that a sample the computation leaves unwritten stands out, where
          // a zero could pass for a real value.
          std::vector<double> x(500, std::nan(""));
          ComputeClassicWaveform(w, x);
          const QString name = QStringLiteral("wave%1.f64").arg(index++);
          // The file is the plain array in the host's byte order, 500 * 8 = 4000 bytes without a
          // header. What is needed to interpret it is in the JSON entry.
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

// Adds the entries soge, dcoo and recording. One collector and one source serve the last two, so
// the DCOO chunk has to be saved before the collector is set up again for the recording.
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
  // Typed in by hand rather than read back from the generator, so the chunk is checked against
  // independent numbers. The units differ from the setters: a phase of 0.25 is expected as 0.25 *
  // 360 = 90 degrees, and true as -1. No setter above touches the resolution.
  description["soge"] = QJsonObject{{"type", 1},    {"frequency", 1234.5}, {"phaseDegrees", 90}, {"amplitude", 3},
                                    {"offset", -1}, {"symmetry", 0.3},     {"resolution", 52},   {"fixedRange", -1}};
  generator->HideNotify();

  ComPtr<TBufferSource> source = BufferSource(std::vector<int16_t>(8, 1), dtInt16);
  ComPtr<TIODataCollector> collector(NewObject<TIODataCollector>(nullptr));
  collector->SetFullOption(foOverwrite);
  // With room for 10 samples, the first block of 8 fills positions 0 to 7. Of the 5 that continue
  // it, two go to positions 8 and 9 and three wrap to the start, hence 3 samples and the wrapped
  // flag in the description.
  collector->SetDataSize(10);
  collector->ConnectSource(source.get());
  source->Changed(change::NewData);
  source->SetDataSize(5);
  // The byte array has to match the size set above: 5 samples of two bytes each.
  source->bytes.resize(10);
  source->Changed(change::NewData | change::ContinuationPart);
  WriteBytes("dcoo.bin", ChunkOf(collector.get(), "DCOO"));
  description["dcoo"] = QJsonObject{{"fillMode", 0}, {"optionCode", 3}, {"samples", 3}, {"wrapped", -1}};

  // A recording of two full buffers by a collector whose name holds blanks.
  {
    // The path has to be in the settings before the collector records, so that the recording lands
    // in the folder the reader searches. The braces end this access before the collector is used
    // again.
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
  // One starting block and three continuing ones of 6 samples make 24. That fills the 10-sample
  // buffer twice and leaves 4 over, hence the two files in the description.
  source->Changed(change::NewData);
  for (int block = 0; block < 3; ++block) source->Changed(change::NewData | change::ContinuationPart);
  description["recording"] = QJsonObject{
      {"section", collector->GetName(0, TNameFlags(0))}, {"files", 2}, {"dataSize", 10}, {"sampleFrequency", 1000}};
  collector->HideNotify();
  source->HideNotify();
}

QJsonArray JsonOf(const std::vector<double>& values) {
  QJsonArray array;
  // JSON has no NaN or infinity; Qt writes such a value as null, which a reader of the results has
  // to expect.
  for (double v : values) array.append(v);
  return array;
}

// Successive blocks into an average; the result after every block.
QJsonArray Averages() {
  // The fixed seed repeats the same blocks on each run. The standard leaves the distribution's
  // exact output to the library, so the blocks are stored beside the results instead of being
  // generated again by the reader.
  std::mt19937_64 random(20240305);
  std::uniform_real_distribution<double> uniform(-5, 5);
  struct Case {
    const char* blocks;
    bool running, stop;
  };
  const Case cases[] = {{"constant", false, false},
                        {"constant", true, false},
                        {"random", false, false},
                        {"random", true, false},
                        {"random", false, true}};
  QJsonArray written;
  for (const Case& c : cases) {
    ComPtr<TBufferSource> source = BufferSource(std::vector<double>(5, 0.0), dtFloat64, -10, 10);
    ComPtr<TIOAverage> average(NewObject<TIOAverage>(nullptr));
    // Eleven blocks against a count of 4 show the result while the average fills, when it is full
    // and well after that.
    average->SetCount(4);
    average->SetRunningAverage(c.running);
    average->SetStopAfterCount(c.stop);
    average->ConnectSource(source.get());
    QJsonArray blocks, results;
    for (int b = 0; b < 11; ++b) {
      std::vector<double> block(5);
      // A constant block is a ramp scaled by its number: -2, -1, 0, 1, 2 first, then -4, -2, 0, 2,
      // 4.
      for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::strcmp(c.blocks, "constant") == 0 ? double(b + 1) * (double(i) - 2) : uniform(random);
      std::memcpy(source->bytes.data(), block.data(), block.size() * sizeof(double));
      source->Changed(change::NewData | change::FinalPart);
      blocks.append(JsonOf(block));
      // Read inside the loop, so results[k] is the state right after blocks[k].
      results.append(JsonOf(average->Data()));
    }
    written.append(
        QJsonObject{{"count", 4}, {"running", c.running}, {"stop", c.stop}, {"blocks", blocks}, {"results", results}});
    average->HideNotify();
    source->HideNotify();
  }
  return written;
}

// Sums and quotients of inputs at other rates and start values.
template <class Block>
QJsonArray Combinations(const char* kind) {
  struct Input {
    std::vector<double> values;
    double rate, start;
  };
  struct Case {
    std::vector<Input> inputs;
    uint32_t mask;
  };
  // The two lists differ in length, 12 against 8, so inputs also end at different times. The
  // second has zeros at index 1 and 4, which gives a quotient that divides by it a zero divisor.
  const std::vector<double> ramp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> zeros = {2, 0, -1, 0.5, 0, 4, 3, -2};
  // Starts are chosen against the rates: 0.002 is two whole samples at rate 1000, while 0.0005 is
  // one sample at rate 2000 but half a sample at rate 1000.
  const Case cases[] = {
      {{{ramp, 1000, 0}, {zeros, 1000, 0.002}}, 0b00},
      {{{ramp, 1000, 0}, {zeros, 500, 0}}, 0b10},
      {{{zeros, 500, 0.001}, {ramp, 1000, 0}, {ramp, 2000, 0.0005}}, 0b001},
      {{{ramp, 2000, 0}, {zeros, 1000, -0.001}, {ramp, 500, 0}}, 0b110},
      {{{zeros, 1000, 0}, {zeros, 1000, 0}}, 0b11},
  };
  QJsonArray written;
  for (const Case& c : cases) {
    ComPtr<Block> block(NewObject<Block>(nullptr));
    block->SetOperationMask(c.mask);
    // Holds a reference to each source until the result is read and HideNotify has been called on
    // them.
    std::vector<ComPtr<TBufferSource>> sources;
    QJsonArray inputs;
    for (const Input& input : c.inputs) {
      sources.push_back(BufferSource(input.values, dtFloat64, -10, 10, input.rate));
      sources.back()->SetStartVal(input.start);
      // Connected in list order, so the position in the JSON inputs is the order in which the
      // block received them.
      block->ConnectSource(sources.back().get());
      inputs.append(QJsonObject{{"values", JsonOf(input.values)}, {"rate", input.rate}, {"start", input.start}});
    }
    written.append(
        QJsonObject{{"kind", kind}, {"mask", int(c.mask)}, {"inputs", inputs}, {"result", JsonOf(block->Data())}});
    block->HideNotify();
    for (const ComPtr<TBufferSource>& s : sources) s->HideNotify();
  }
  return written;
}

// A UInt16 collector of 10 samples driven through blocks, size and fill-mode changes in every
// fill mode and full option; its buffer after each step.
QJsonArray CollectorSteps() {
  struct Step {
    const char* op;
    int value;  // block length, new size or fill mode
    // Used by block steps alone; size and mode steps neither read nor record it.
    bool continues;
  };
  // The lengths are picked for the edges of the buffer: 4 + 3 + 5 passes the end of 10, and 12 is
  // longer than the whole buffer. The size steps grow and shrink it with data inside, once between
  // two mode changes.
  const std::vector<Step> steps = {{"block", 4, false}, {"block", 3, true},  {"block", 5, true},  {"block", 12, true},
                                   {"block", 2, true},  {"block", 7, false}, {"block", 6, true},  {"size", 14, false},
                                   {"block", 3, true},  {"size", 6, false},  {"block", 2, true},  {"size", 9, false},
                                   {"mode", -1, false}, {"block", 2, true},  {"size", 12, false}, {"mode", -1, false},
                                   {"block", 1, true},  {"size", 4, false}};
  struct Setting {
    TDataCollectorFillMode mode;
    TDataCollectorFullOption option;
  };
  const Setting settings[] = {{fmLeftToRight, foContinue},  {fmLeftToRight, foStop},     {fmLeftToRight, foFlush},
                              {fmLeftToRight, foOverwrite}, {fmRightToLeft, foContinue}, {fmRightToLeft, foStop},
                              {fmRightToLeft, foFlush}};
  QJsonArray written;
  // Runs on across the settings, so a value names one sample of the whole run and a buffer shows
  // where it went. The blocks of a setting add up to 47 samples, seven settings to 329, so the
  // counter does not overflow and 0 is not a sample.
  uint16_t next = 1;
  for (const Setting& setting : settings) {
    ComPtr<TBufferSource> source = BufferSource(std::vector<uint16_t>{}, dtUInt16, 0, 65535);
    ComPtr<TIODataCollector> collector(NewObject<TIODataCollector>(nullptr));
    collector->SetFullOption(setting.option);
    collector->SetFillMode(setting.mode);
    collector->SetDataSize(10);
    collector->ConnectSource(source.get());
    QJsonArray ops;
    for (const Step& step : steps) {
      QJsonObject op{{"op", step.op}};
      if (std::strcmp(step.op, "block") == 0) {
        std::vector<uint16_t> block(size_t(step.value));
        for (uint16_t& v : block) v = next++;
        // Bytes and size are both brought up to date before Changed announces the block to the
        // collector.
        source->bytes.resize(block.size() * 2);
        std::memcpy(source->bytes.data(), block.data(), source->bytes.size());
        source->SetDataSize(int64_t(block.size()));
        source->Changed(change::NewData | (step.continues ? change::ContinuationPart : 0));
        QJsonArray values;
        for (uint16_t v : block) values.append(v);
        op["values"] = values;
        op["continues"] = step.continues;
      } else if (std::strcmp(step.op, "size") == 0) {
        collector->SetDataSize(step.value);
        op["size"] = step.value;
      } else {
        // Toggles from the current mode and ignores the step's value, so one list of steps serves
        // both starting modes.
        collector->SetFillMode(collector->GetFillMode() == fmLeftToRight ? fmRightToLeft : fmLeftToRight);
      }
      std::vector<uint16_t> words(collector->Buffer().size() / 2);
      // An empty buffer may have a null data pointer, which memcpy must not be given.
      if (!words.empty()) std::memcpy(words.data(), collector->Buffer().data(), words.size() * 2);
      QJsonArray buffer;
      for (uint16_t w : words) buffer.append(w);
      op["buffer"] = buffer;
      op["samples"] = qint64(collector->GetSamplesInBuffer());
      op["wrapped"] = collector->GetWrapped();
      op["accepts"] = collector->AcceptsData();
      // Mode and option are read back after the step rather than copied from the setting, so the
      // record shows what the collector really holds.
      op["fillMode"] = int(collector->GetFillMode());
      op["fullOption"] = int(collector->GetFullOption());
      ops.append(op);
    }
    written.append(QJsonObject{{"fillMode", int(setting.mode)}, {"fullOption", int(setting.option)}, {"steps", ops}});
    collector->HideNotify();
    source->HideNotify();
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  folder = QString::fromLocal8Bit(argv[1]);
  // Programs that follow the XDG convention look here for their settings, and Chunks changes two
  // of them. It therefore has to be set before Chunks runs, to keep those changes in the target
  // folder.
  qputenv("XDG_CONFIG_HOME", (folder + "/config").toLocal8Bit());
  QDir().mkpath(folder + "/config");
  QJsonObject description;
  description["waveforms"] = Waveforms();
  description["averages"] = Averages();
  description["collector"] = CollectorSteps();
  QJsonArray combinations = Combinations<TIOAddSubtract>("sum");
  // Sums and quotients share one list; the kind field tells them apart.
  for (const QJsonValue& c : Combinations<TIOMultiplyDivide>("quotient")) combinations.append(c);
  description["combinations"] = combinations;
  Chunks(description);
  // Written last: a failed write of a binary file ends the process before this point, so the list
  // is not written for an incomplete set.
  WriteBytes("cases.json", QJsonDocument(description).toJson());
  return 0;
}
