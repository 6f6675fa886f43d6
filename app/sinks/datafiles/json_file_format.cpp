/*
 * Writes a list of objects as one JSON array and keeps the two options that go with it, settings
 * and data. SaveObjectData checks the whole list, takes the options from the INI or else from the
 * format's own fields, and runs a TJSONDocument inside an atomic file save. The document chooses a
 * shape for each object by the interfaces it answers to, and samples of every shape go through
 * DataBlock. Text gathers in one writer and moves to the stream in pieces, so a long signal is
 * never held as text all at once.
 */
#include "sinks/datafiles/json_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_samples.h"
#include "sinks/datafiles/json_save_options_frame.h"
#include "sinks/datafiles/json_setting_keys.h"
#include "sinks/datafiles/json_text_writer.h"
#include "sinks/datafiles/source_lists.h"

#include <QCheckBox>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The text is passed on once it reaches 1048576 bytes; a piece can be larger, as the size is
// tested only between blocks and objects.
constexpr qsizetype kJsonFlushBytes = 1 << 20;
// A full block of Float64 values takes 65536 * 8 = 524288 bytes.
constexpr int64_t kJsonBlockSamples = 65536;

// Serves for one document: Write opens and closes the outer array, and the private methods append
// to the same writer. Each of them must close what it opens, or everything after it ends up nested
// wrongly.
class TJSONDocument {
 public:
  TJSONDocument(TStream& stream, bool settings, bool data) : FStream(stream), FSettings(settings), FData(data) {}

  void Write(const TInterfaceList& objects) {
    FJson.BeginArray();
    for (const ComPtr<IInterface>& object : objects) {
      // The order of the tests decides for an object with several interfaces. ChannelBody asks a
      // channel for ISource, so channels have to be caught before the plain source case, which
      // would leave out their channel settings.
      if (const auto instrument = QueryAs<IInstrument>(object.get())) {
        Instrument(instrument.get());
      } else if (const auto channel = QueryAs<IChannel>(object.get())) {
        FJson.BeginObject();
        const ComPtr<IInstrument> owner = channel->GetInstrument();
        // Channel numbers count from 0 inside and from 1 in the name: channel 0 ends in ".Ch1".
        FJson.String("name",
                     ObjectName(owner.get(), 0) + QStringLiteral(".Ch") + QString::number(channel->GetChannelNr() + 1));
        ChannelBody(channel.get());
        FJson.EndObject();
      } else if (const auto container = QueryAs<ISourceContainer>(object.get())) {
        Container(object.get(), container.get());
      } else if (const auto source = QueryAs<ISource>(object.get())) {
        FJson.BeginObject();
        Name(object.get());
        SettingItems(object.get());
        DataBlock(source.get());
        FJson.EndObject();
      }
      Flush(false);
    }
    FJson.EndArray();
    // Writes out the rest below the flush limit, including the closing bracket.
    Flush(true);
  }

 private:
  void Flush(bool all) {
    if (!all && FJson.Text().size() < kJsonFlushBytes) return;
    const QByteArray text = FJson.TakeText();
    FStream.WriteBuffer(text.constData(), text.size());
  }

  void Name(IInterface* object) {
    if (QueryAs<IKXObject>(object)) FJson.String("name", ObjectName(object, 0));
  }

  void SettingItems(IInterface* object) {
    if (FSettings) WritePropertyItemKeys(FJson, object);
  }

  void Instrument(IInstrument* instrument) {
    FJson.BeginObject();
    // The number is left out of the name here because it has a key of its own.
    FJson.String("name", ObjectName(instrument, nfNoNumber));
    FJson.Integer("serialnumber", instrument->GetNumber());
    if (FSettings) WriteInstrumentSettingKeys(FJson, instrument);
    FJson.BeginArray("channels");
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i) {
      FJson.BeginObject();
      // A channel that is not there still leaves an empty object, so the position in the array
      // stays equal to the channel index.
      if (const ComPtr<IChannel> channel = instrument->GetChannel(int32_t(i))) ChannelBody(channel.get());
      FJson.EndObject();
    }
    FJson.EndArray();
    FJson.EndObject();
  }

  void ChannelBody(IChannel* channel) {
    if (FSettings) WriteChannelSettingKeys(FJson, channel);
    const ComPtr<IChannelSettings> s = channel->GetCurrentChannelSettings();
    // A channel without current settings counts as enabled. A disabled one keeps its settings in
    // the file but gets no data keys.
    const bool enabled = !s || s->GetEnabled();
    if (const ComPtr<ISource> source = QueryAs<ISource>(channel); source && enabled) DataBlock(source.get());
  }

  void Container(IInterface* object, ISourceContainer* container) {
    FJson.BeginObject();
    Name(object);
    SettingItems(object);
    FJson.BeginArray("outputs");
    const int32_t count = container->GetOutputCount();
    for (int32_t i = 0; i < count; ++i) {
      FJson.BeginObject();
      if (const ComPtr<ISource> output = container->GetOutput(i)) {
        // A single output goes without a name of its own, as the container's name already stands
        // above it.
        if (count > 1) Name(output.get());
        SettingItems(output.get());
        DataBlock(output.get());
      }
      FJson.EndObject();
    }
    FJson.EndArray();
    FJson.EndObject();
  }

  // Appends the axis keys and the samples to the object that the caller has open. The order
  // matters: "datasize" precedes the values, so the count must be settled before the first value
  // is written.
  void DataBlock(ISource* s) {
    if (!FData) return;
    if (s->GetDomain() == dmFrequency) {
      // Bins per hertz become hertz per bin: 4 bins per Hz give 0.25.
      FJson.Number("resolutionbandwidth", 1.0 / s->GetBinsPerHz());
    } else {
      FJson.Number("samplefrequency", s->GetSampleFrequency());
    }
    double start = s->GetStartVal();
    const int64_t pre = s->GetPreSamples();
    if (s->GetDomain() != dmFrequency) {
      if (pre >= 1) FJson.Integer("presamples", pre);
      // Negative pre-samples mean that the record begins after the zero point. With -500 at 1000
      // Hz, "startsamplenr" is 500, the shift is -0.5 and the start moves up by 0.5 s.
      if (pre < 0) {
        FJson.Integer("startsamplenr", -pre);
        const double shift = double(pre) / s->GetSampleFrequency();
        // A sample frequency of 0 makes the quotient infinite; the start then stays as the source
        // gives it.
        if (std::isfinite(shift)) start -= shift;
      }
    }
    FJson.Number("start", start);
    const TSourceSamples samples(s);
    int64_t count = samples.Valid() ? ValidSampleCount(s) : 0;
    // A source that holds fewer samples than it reports as valid is written with no samples, not
    // with a part of them.
    if (s->GetDataSize() < count) count = 0;
    // The values go out a block at a time. Samples made from codes are Float64 already: they are
    // read into the block itself. A type without numbers gives none, which its first block tells.
    std::vector<double> block(size_t(std::clamp<int64_t>(count, 0, kJsonBlockSamples)));
    // Fills block with n samples from first on as Float64 and tells whether the type could be
    // converted. Each call overwrites the block before it.
    const auto convert = [&](int64_t first, int64_t n) {
      return ConvertSamples(samples.Read(first, n, block.data()), block.data(), s->GetDataTypeSI(), dtFloat64, n,
                            s->GetMinVal(), s->GetMaxVal());
    };
    // The first block is converted ahead of the loop, so a type without numbers yields "datasize"
    // 0 and an empty "data" array.
    if (count > 0 && !convert(0, std::min(count, kJsonBlockSamples))) count = 0;
    FJson.Integer("datasize", count);
    FJson.BeginNumberLine("data");
    for (int64_t done = 0; done < count;) {
      const int64_t n = std::min(kJsonBlockSamples, count - done);
      // Block 0 is already in place from the trial above. A later failure can no longer correct
      // the "datasize" already written, so it throws, and SaveObjectData turns that into false.
      if (done > 0 && !convert(done, n)) throw std::runtime_error("a block of samples has no numbers");
      FJson.Numbers(block.data(), n);
      Flush(false);
      done += n;
    }
    FJson.EndNumberLine();
  }

  TStream& FStream;
  TJSONTextWriter FJson;
  bool FSettings, FData;
};

}  // namespace

TJSONFileFormat::TJSONFileFormat() : TCustomDataFileFormat(QStringLiteral("JSON files"), QStringLiteral("json"), 5) {}

QWidget* TJSONFileFormat::CreateSaveOptionsFrame() {
  FSaveOptionsFrame = std::make_unique<TJSONSaveOptionsFrame>();
  return FSaveOptionsFrame.get();
}

void TJSONFileFormat::LoadSaveOptions(TMemIniFile* Options) {
  // The cast relies on CreateSaveOptionsFrame having made the frame, so it has to run before
  // options are loaded or stored.
  auto* frame = static_cast<TJSONSaveOptionsFrame*>(SaveOptionsFrame());
  frame->SaveSettings()->setChecked(Options->ReadBool(GetOptionsSection(), QStringLiteral("Settings"), true));
  frame->SaveData()->setChecked(Options->ReadBool(GetOptionsSection(), QStringLiteral("Data"), true));
}

void TJSONFileFormat::StoreSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TJSONSaveOptionsFrame*>(SaveOptionsFrame());
  Options->WriteBool(GetOptionsSection(), QStringLiteral("Settings"), frame->SaveSettings()->isChecked());
  Options->WriteBool(GetOptionsSection(), QStringLiteral("Data"), frame->SaveData()->isChecked());
}

// These names must match the keys that the load, store and save methods use.
QStringList TJSONFileFormat::SaveOptionKeys() const { return {QStringLiteral("Settings"), QStringLiteral("Data")}; }

// One object without a fitting interface refuses the whole list. An empty list passes and is saved
// as an empty array.
bool TJSONFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  for (const ComPtr<IInterface>& o : AObjectList)
    if (!QueryAs<IInstrument>(o.get()) && !QueryAs<IChannel>(o.get()) && !QueryAs<ISourceContainer>(o.get()) &&
        !QueryAs<ISource>(o.get()))
      return false;
  return true;
}

bool TJSONFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                     TMemIniFile* Options) {
  if (!CanSaveObjectData(AObjectList)) return false;
  // A key missing from the INI counts as true; without an INI the format's own fields decide.
  const bool settings =
      Options ? Options->ReadBool(GetOptionsSection(), QStringLiteral("Settings"), true) : FSaveSettings;
  const bool data = Options ? Options->ReadBool(GetOptionsSection(), QStringLiteral("Data"), true) : FSaveData;
  // A value that cannot be written ends the save with false; a file that cannot be made or
  // written raises, naming the file and the reason. The previous file stays in both cases.
  return SaveFileAtomically(wsFilename, [&](TStream& stream) {
    try {
      TJSONDocument(stream, settings, data).Write(AObjectList);
      return true;
    } catch (...) {
      return false;
    }
  });
}
