// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, for a table of cases, the inputs and what the data-fed generator and the profile
// workers made of them, with a JSON of the parameters, for numpy to recompute.
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "generator/demo_fg.h"
#include "generator/generator_extension_sweep.h"
#include "generator/libkorvex_fg.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "signals/settings/scope_settings.h"
#include "generator/sweep_profile_workers.h"
#include "generator/valid_fg_kxdata.h"

#include "arrays/kx_array.h"
#include "core/tasks/task_system.h"
#include "data/data_factory.h"
#include "generator/fg_fixed_point.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Adds no behaviour of its own, so what SetDataCase writes out is the work of TValidFGKXData.
class TWaveformCaseFG : public TValidFGKXData {
 public:
  explicit TWaveformCaseFG(QString path = {}) : TValidFGKXData(std::move(path)) {}
};

// Writes the bare values in the machine's byte order, without a header, so the reader depends on
// the type and length given in the JSON. A write that is cut short counts as failed.
bool WriteRaw(const QDir& folder, const QString& name, const void* values, qsizetype bytes) {
  QFile file(folder.filePath(name));
  return file.open(QIODevice::WriteOnly) && file.write(static_cast<const char*>(values), bytes) == bytes;
}

bool WriteArray(const QDir& folder, const QString& name, const ComPtr<IArrayNew>& array) {
  // The pointer is valid for use until it is released, so the file is written in between. The size
  // comes from the array's own element size, which lets one function serve float and integer
  // arrays.
  const void* values = array->GetDataPointer();
  const bool written = WriteRaw(folder, name, values, qsizetype(array->GetLength()) * array->GetElementSize());
  array->ReleaseDataPointer();
  return written;
}

// With a linear base the values lie 1 ms apart from 0 on, so 1000 of them span one second. Without
// it no base is set, and the generator has to do without a time scale.
TKXDataPtr InputSet(TKXVarType type, const void* values, int32_t count, bool linearBase) {
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(TKXArray::CreateOfRaw(type, values, count, 0));
  factory->SetNumeric(true);
  if (linearBase) {
    const ComPtr<IKXDataFactory> base = CreateDataFactory(nullptr);
    base->SetStart(0);
    base->SetDelta(1e-3);
    factory->SetBase(base->Build());
  }
  return factory->Build();
}

// Only vtInt16 and vtFloat64 may be passed: any other type would be taken for float64, both in the
// bytes per value and in the JSON.
QJsonObject SetDataCase(const QDir& folder, const QString& name, TKXVarType type, const void* values, int32_t count,
                        bool linearBase) {
  const ComPtr<TWaveformCaseFG> generator(NewObject<TWaveformCaseFG>());
  // SetData does the preparation under test; the result is then read back from the generator's own
  // data set, not from the input.
  generator->SetData(InputSet(type, values, count, linearBase));
  const ComPtr<IArrayNew> output = generator->Data()->GetArray();
  const QString input = name + QStringLiteral(".in"), prepared = name + QStringLiteral(".out");
  // 1000 values make 2000 bytes as int16 and 8000 bytes as float64.
  WriteRaw(folder, input, values, qsizetype(count) * (type == vtInt16 ? 2 : 8));
  WriteArray(folder, prepared, output);
  return {{"kind", "setdata"},
          {"name", name},
          {"input", input},
          {"input_type", type == vtInt16 ? "int16" : "float64"},
          {"output", prepared},
          {"output_length", output->GetLength()},
          {"device_length", int(generator->DataSize())},
          {"linear_base", linearBase}};
}

// The worker remains the caller's. Its start, delta or stop must be set beforehand, and the same
// numbers passed in the parameters, since these go to the JSON unchecked and the recomputation
// uses them.
QJsonObject ProfileCase(const QDir& folder, const QString& name, TCustomWorkerSoOnBase* worker, int64_t length,
                        const QJsonObject& parameters) {
  const ComPtr<IKXDataFactory> base = CreateDataFactory(nullptr);
  base->SetStart(0);
  base->SetDelta(1e-6);
  // Base and length are inputs of Process and have to be set before it is called.
  worker->SetBase(base->Build());
  worker->SetLength(length);
  const TKXDataPtr profile = worker->Process();
  std::vector<double> values(static_cast<size_t>(length));
  const auto numeric = QueryAs<IKXDataNumeric>(profile);
  // Each value is read as a double through the numeric interface, whatever type the profile
  // stores, so the .f64 file has the same form for each worker.
  for (int64_t i = 0; i < length; ++i) values[size_t(i)] = numeric->GetValue(i);
  QJsonObject c = parameters;
  c["kind"] = "profile";
  c["name"] = name;
  c["length"] = int(length);
  c["output"] = name + QStringLiteral(".f64");
  // A profile that is not linear also has its stored array written, with the element type, so that
  // the rounding of a float32 store can be told apart from the values read through the interface.
  if (!QueryAs<IKXDataLinear>(profile)) {
    c["stored_type"] = profile->GetArray()->GetElementType() == vtFloat32 ? "float32" : "float64";
    WriteArray(folder, name + QStringLiteral(".stored"), profile->GetArray());
  }
  WriteRaw(folder, c["output"].toString(), values.data(), qsizetype(values.size() * sizeof(double)));
  return c;
}

// The hardware library's demo model with a generator of 64 M samples.
constexpr uint32_t kDemoGeneratorProduct = 22;

struct TSweepCase {
  const char* name;
  TSweepMode mode;
  TGeneratorSignalType type;
  double f1, f2, duration, phase, symmetry;
};

// The samples the hardware generator hands to the library, forwarded to it.
std::vector<float>& SamplesHandedToTheLibrary() {
  static std::vector<float> samples;
  return samples;
}
// The samples are copied because the pointer belongs to the caller. Each upload replaces the one
// before, so the list ends up with the last waveform. The call then goes to the library function
// itself, not through the table, where it would meet this function again.
void CapturingSetData(korvex_hw_handle handle, const float* samples, uint64_t count, uint32_t signalType) {
  SamplesHandedToTheLibrary().assign(samples, samples + count);
  korvex_hw_generator_set_data_ex(handle, samples, count, signalType);
}

// Answers the first sweep found, still owned by the generator, or null if the generator has none.
// SweepCase then returns the parameters without an output.
TGeneratorExtensionSweep* SweepOf(TValidFGKXData& generator) {
  for (const auto& extension : generator.Extensions())
    if (auto* sweep = dynamic_cast<TGeneratorExtensionSweep*>(extension.get())) return sweep;
  return nullptr;
}

// The waveform the sweep hands to the simulated generator (its device data) or to the hardware
// library (the samples of the upload), with what numpy needs to rebuild it.
QJsonObject SweepCase(const QDir& folder, const TSweepCase& c, TValidFGKXData& generator, bool uploaded) {
  TGeneratorExtensionSweep* sweep = SweepOf(generator);
  QJsonObject result{{"kind", "sweep"},
                     {"name", QLatin1String(c.name) + (uploaded ? "_uploaded" : "")},
                     {"mode", c.mode == smLinear ? "linear" : "logarithmic"},
                     {"wave", c.type == gstSine       ? "sine"
                              : c.type == gstTriangle ? "triangle"
                                                      : "square"},
                     {"f1", c.f1},
                     {"f2", c.f2},
                     {"phase", c.phase},
                     {"symmetry", c.symmetry}};
  if (!sweep) return result;
  TFGSettings* settings = generator.CurrentSettings();
  settings->SetSignalType(c.type);
  settings->SetSymmetry(c.symmetry);
  settings->SetPhase(c.phase);
  settings->SetOutputOn(true);
  // The frequencies and the duration are set before the mode is chosen, so the computation that
  // the mode brings about finds them in place.
  sweep->SetSweepFrequency2(c.f2);
  sweep->SetSweepFrequency1(c.f1);
  sweep->SetSweepDuration(c.duration);
  // Emptied directly before the mode is set, so uploads caused by the settings above, or by an
  // earlier case, are not taken for the sweep.
  SamplesHandedToTheLibrary().clear();
  sweep->SetSweepMode(c.mode);
  // The waveform is computed by tasks and taken over while events are processed, so the loop has
  // to run them. It gives up after 60 s.
  QElapsedTimer waited;
  waited.start();
  while (sweep->Computing() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Duration and end frequency are read back from the sweep, as they may differ from what was
  // requested; the recomputation needs the ones actually used.
  result["duration"] = sweep->SweepDuration();
  result["end"] = sweep->CorrectedEndFrequency();
  const TKXDataPtr& data = generator.Data();
  // A case that did not finish or has no waveform is still listed, but without "output" and
  // "length".
  if (sweep->Computing() || !data || !data->GetArray()) return result;
  int64_t n = 0;
  generator.GetOwnCurrent(fgs::Frequency, n);
  result["sample_frequency"] = FromFixedPoint(n, fg::kFrequencyBits);
  // The time base of the waveform: the exact sample interval the generator worked with.
  const ComPtr<IKXDataLinear> base = QueryAs<IKXDataLinear>(data->GetBase());
  // Without a linear base the interval is derived from the sample frequency: 10 MHz, for example,
  // gives 1e-7 s.
  result["sample_interval"] = base ? base->GetDelta() : 1 / result["sample_frequency"].toDouble();
  result["output"] = result["name"].toString() + QStringLiteral(".f32");
  // For the hardware generator the captured upload counts, since that is what the library
  // received; the simulated one has no upload, so its data set is written.
  if (uploaded) {
    const std::vector<float>& samples = SamplesHandedToTheLibrary();
    result["length"] = int(samples.size());
    WriteRaw(folder, result["output"].toString(), samples.data(), qsizetype(samples.size() * sizeof(float)));
  } else {
    result["length"] = int(data->GetArray()->GetLength());
    WriteArray(folder, result["output"].toString(), data->GetArray());
  }
  return result;
}

struct TDemoCase {
  const char* name;
  TGeneratorSignalType type;
  // Symmetry comes before phase here, while TSweepCase has phase before symmetry. Rows copied from
  // one table to the other need these two swapped.
  double frequency, amplitude, offset, symmetry, phase;
  bool outputOn;
};

// One record of the demo instrument's first channel while it follows a simulated generator:
// 100 000 samples at 1 MHz in its 4 V range.
QJsonObject DemoInstrumentCase(const QDir& folder, const TDemoCase& c) {
  // Frequencies are fixed-point numbers with 24 fractional bits, so 1 MHz is passed as 1000000 *
  // 2^24. The same unit divides the value again when it is read back.
  constexpr int64_t kFrequencyUnit = int64_t(1) << 24;
  const ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=1"), TDemoHW::TClock{}));
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  TFGSettings* settings = generator->CurrentSettings();
  hw->SetDemoGenerator(static_cast<IFunctionGenerator*>(generator.get()));
  hw->DemoChannel(0)->SetDemoSignalSource(dssFunctionGenerator);
  hw->PutNextValue(scope_setting::SampleFrequency, -1, 1000000 * kFrequencyUnit);
  hw->PutNextValue(scope_setting::DataSize, -1, 100000);
  hw->PutNextValue(scope_setting::Enabled, 0, 1);
  // The range has 32 fractional bits: 4 is passed as 4 * 2^32, and dividing by 4294967296, which
  // is 2^32, gives 4 again further down.
  hw->PutNextValue(scope_setting::Range, 0, int64_t(4) << 32);
  settings->SetSignalType(c.type);
  settings->SetFrequency(c.frequency);
  settings->SetAmplitude(c.amplitude);
  settings->SetOffset(c.offset);
  settings->SetSymmetry(c.symmetry);
  settings->SetPhase(c.phase);
  settings->SetOutputOn(c.outputOn);
  settings->StartCount(-1);
  // Requested once the generator is set up and started, so the single record is made with the
  // final settings. It covers 100000 samples at 1 MHz, or 0.1 s of signal.
  hw->RequestMeasurements(1);
  QElapsedTimer waited;
  waited.start();
  while (hw->Running() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The values are read back from the settings rather than copied from the case, so any adjustment
  // by the generator is part of the recomputation. Only the output state comes from the table.
  QJsonObject result{{"kind", "demo"},
                     {"name", c.name},
                     {"wave", c.type == gstSine       ? "sine"
                              : c.type == gstTriangle ? "triangle"
                                                      : "square"},
                     {"frequency", settings->GetFrequency()},
                     {"amplitude", settings->GetAmplitude()},
                     {"offset", settings->GetOffset()},
                     {"symmetry", settings->GetSymmetry()},
                     {"phase", settings->GetPhase()},
                     {"output_on", c.outputOn}};
  TDemoChannel* channel = hw->DemoChannel(0);
  const int64_t n = channel->GetDataSize();
  const auto* samples = static_cast<const double*>(channel->GetDataPointer());
  // Samples are written only when the measurement has ended; after a timeout the case stays in the
  // JSON without an output.
  if (!hw->Running() && samples && n > 0) {
    result["sample_frequency"] =
        double(hw->Value(htHW, sgCur, scope_setting::SampleFrequency, -1)) / double(kFrequencyUnit);
    result["range"] = double(hw->Value(htHW, sgCur, scope_setting::Range, 0)) / 4294967296.0;
    result["resolution"] = double(hw->Value(htHW, sgCur, scope_setting::Resolution, -1));
    result["length"] = int(n);
    result["output"] = QLatin1String(c.name) + QStringLiteral(".f64");
    WriteRaw(folder, result["output"].toString(), samples, qsizetype(n) * qsizetype(sizeof(double)));
  }
  // The generator is declared after the instrument and so is destroyed before it. Detaching it
  // here keeps the instrument from referring to a generator that is gone.
  hw->SetDemoGenerator(nullptr);
  hw->HideNotify();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // The waiting loops process events, which needs an application object for as long as the cases
  // run.
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  // The folder has to exist already: opening a file for writing does not create its directory.
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // The fixed seed gives the same noise at each run with the same standard library. The inputs are
  // written out too, so the reader need not reproduce them.
  std::mt19937 random(103);
  std::normal_distribution<double> noise(0, 3);
  std::vector<double> doubles(1000);
  for (double& x : doubles) x = noise(random);
  std::vector<int16_t> codes(1000);
  // The codes run from about -9300 to 8700, which fits an int16_t, and the shift of -300 makes the
  // two peaks unequal.
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = int16_t(std::lround(9000 * std::sin(0.02 * double(i)) - 300));
  const std::vector<double> zeros(1000, 0.0);

  QJsonArray cases;
  cases.append(SetDataCase(folder, "float64_linear", vtFloat64, doubles.data(), 1000, true));
  cases.append(SetDataCase(folder, "float64_plain", vtFloat64, doubles.data(), 1000, false));
  cases.append(SetDataCase(folder, "int16_linear", vtInt16, codes.data(), 1000, true));
  cases.append(SetDataCase(folder, "int16_plain", vtInt16, codes.data(), 1000, false));
  cases.append(SetDataCase(folder, "all_zero", vtFloat64, zeros.data(), 1000, true));

  const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
  ramp->SetStart(1000);
  ramp->SetDelta(0.37);
  // Start and delta appear twice, in the setters and in the JSON parameters, and have to be
  // changed together.
  cases.append(ProfileCase(folder, "ramp", ramp.get(), 200000, {{"start", 1000.0}, {"delta", 0.37}}));
  for (const TKXVarType type : {vtFloat32, vtFloat64}) {
    const ComPtr<TWorkerSoExponential> exponential(NewObject<TWorkerSoExponential>());
    exponential->SetElementType(type);
    exponential->SetStart(100);
    exponential->SetStop(25000);
    const QString name = type == vtFloat32 ? QStringLiteral("exponential32") : QStringLiteral("exponential64");
    cases.append(ProfileCase(folder, name, exponential.get(), 200000, {{"start", 100.0}, {"stop", 25000.0}}));
  }

  // The sweeps are computed by tasks, so the task system has to run before the first of them and
  // is shut down only after the last.
  InitializeTaskSystem(2);
  const TLibKorvexHwUse library;
  // In place before any hardware generator exists, so none of their uploads can escape the
  // capture.
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_data_ex)> capture(LibKorvex().generator_set_data_ex,
                                                                                      &CapturingSetData);
  const TSweepCase sweeps[] = {
      {"sweep_linear_sine", smLinear, gstSine, 1000, 2000, 0.1, 0, 0.5},
      {"sweep_linear_sine_phase", smLinear, gstSine, 1000, 2000, 0.1, 0.5, 0.5},
      {"sweep_linear_triangle", smLinear, gstTriangle, 1000, 2000, 0.1, 0, 0.3},
      {"sweep_linear_square_down", smLinear, gstSquare, 3000, 1000, 0.05, 0.5, 0.5},
      {"sweep_log_sine", smLogarithmic, gstSine, 1000, 2000, 0.1, 0, 0.5},
      {"sweep_log_sine_phase", smLogarithmic, gstSine, 1000, 2000, 0.0999, 0.5, 0.5},
      {"sweep_log_triangle_phase", smLogarithmic, gstTriangle, 1000, 2000, 0.1, 0.5, 0.5},
      {"sweep_log_square", smLogarithmic, gstSquare, 1000, 2000, 0.1, 0, 0.4},
      {"sweep_log_sine_down", smLogarithmic, gstSine, 2000, 1000, 0.1, 0, 0.5},
      {"sweep_log_triangle_wide", smLogarithmic, gstTriangle, 500, 3000, 0.0999, 0, 0.5},
  };
  // Each case runs twice, on a simulated generator and on a fresh demo device, so one set of
  // parameters checks both the data set and the upload.
  for (const TSweepCase& c : sweeps) {
    const ComPtr<TDemoFG> simulated(NewObject<TDemoFG>(QStringLiteral("QV5")));
    cases.append(SweepCase(folder, c, *simulated, false));
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(kDemoGeneratorProduct);
    {
      // The inner block lets go of the generator, and so of its handle, before the demo device is
      // taken off the library's list.
      const ComPtr<TLibKorvexFG> hardware(NewObject<TLibKorvexFG>(QStringLiteral("/LibKorvex/Gen%1").arg(serial)));
      cases.append(SweepCase(folder, c, *hardware, true));
    }
    korvex_hw_devicelist_remove_device(serial, true);
  }
  FinalizeTaskSystem();

  // Amplitude plus the size of the offset is at most 2 + 0.5 = 2.5, in demo_triangle, which stays
  // inside the range of 4 set for the channel. The last case has an offset of 0.5, so a level
  // remaining at a switched-off output would be visible in its record.
  const TDemoCase demos[] = {
      {"demo_sine", gstSine, 1234.5, 1, 0, 0.5, 0, true},
      {"demo_sine_offset_phase", gstSine, 3210, 0.5, 0.3, 0.5, 0.25, true},
      {"demo_triangle", gstTriangle, 777, 2, -0.5, 0.5, 0, true},
      {"demo_triangle_asymmetric", gstTriangle, 2048, 1.5, 0.25, 0.2, 0.1, true},
      {"demo_square", gstSquare, 1500, 1, 0.5, 0.5, 0, true},
      {"demo_square_duty", gstSquare, 4321, 0.75, -0.25, 0.3, 0.6, true},
      {"demo_output_off", gstSine, 1234.5, 1, 0.5, 0.5, 0, false},
  };
  for (const TDemoCase& c : demos) cases.append(DemoInstrumentCase(folder, c));

  // Written last, when the sample files it names have been dealt with.
  QFile index(folder.filePath("cases.json"));
  if (!index.open(QIODevice::WriteOnly)) return 1;
  index.write(QJsonDocument(cases).toJson());
  return 0;
}
