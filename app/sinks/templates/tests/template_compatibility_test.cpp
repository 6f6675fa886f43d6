/*
 * Checks whether stored templates suit a demo instrument. Templates are either saved by a demo
 * instrument itself or put together by hand where a test needs channel numbers or contents that an
 * instrument would not store. Both ways end in a file in the temporary tree, whose path goes to
 * IsTemplateCompatible with the instrument to test. InstrumentSettingsMatch is tested directly on
 * free-standing settings. Demo instruments stay registered in the fixture until it hides and
 * releases them at the end of a test.
 */
#include "sinks/templates/template_compatibility.h"
#include "sinks/templates/tests/template_files.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "instruments/custom_hw.h"
#include "instruments/demo_hw.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/routines/general_routines.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <functional>

namespace ss = scope_setting;
using namespace templatetest;

namespace {

// The two descriptions differ only in the ACV coupling, so a different outcome between them can
// only stem from that.
const QString kTwoChannels = QStringLiteral("[Scope]\nChannelCount=2\n[ChDefault]\nCouplings=DCV;ACV\n");
const QString kDCOnly = QStringLiteral("[Scope]\nChannelCount=2\n[ChDefault]\nCouplings=DCV\n");

// Values, not what the settings support.
constexpr TSettingMask kStoredBits = ~(SettingBit(ss::SupportsGet) | SettingBit(ss::SupportsSet));

// The values of the masked settings that the source reads, put into the destination.
void CopySettingBits(ISettings* source, ISettings* destination, TSettingMask mask) {
  // The 1 is widened before the shift because shifting a 32-bit value by 32 or more is undefined.
  // A setting outside the mask is not read, and one whose Get fails leaves the destination as it
  // was.
  for (int bit = 0; bit < 64; ++bit) {
    int64_t value = 0;
    if ((mask & (uint64_t(1) << bit)) && Succeeded(source->Get(uint64_t(bit), value)))
      destination->Put(uint64_t(bit), value);
  }
}

using TChunkWriter = std::function<void(TIFFStream& iff, PChunkItem top)>;

class TemplateCompatibilityTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    // The instruments are told to hide while they still exist, then released, and only after that
    // does the environment go away.
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TDemoHW> Demo(const QString& description) {
    // The list keeps its own reference, so an instrument made inside a loop lives on until
    // TearDown even after the caller's pointer is gone.
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(description)));
    return demos.back();
  }
  // A settings file whose top-level chunk the writer fills.
  QString Template(const QString& name, const TChunkWriter& write) {
    TMemoryStream memory;
    {
      // The inner block ends the stream's life before the memory is read, so whatever it still
      // writes on release is in the data.
      ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
      PChunkItem top = iff->AddStdChunkIn(iff->Root(), "RIFF", "SETS");
      write(*iff, top);
    }
    const QString path = tree.Path(name);
    tree.File(name, memory.Data());
    return path;
  }
  // Saved by the instrument's own storage, as the application saves a settings file.
  QString SavedFrom(TDemoHW* hw, const QString& name, const TChunkWriter& extra = {}) {
    return Template(name, [&](TIFFStream& iff, PChunkItem top) {
      // The instrument gets a copy of the chunk pointer, so the extra writer below still receives
      // the top-level chunk even if the call changes its argument.
      PChunkItem chunk = top;
      bool parent = true;
      hw->SaveToIFFStream(&iff, chunk, parent, instrument_chunk::kSettingsOnly);
      // Calling an empty std::function throws, and the default argument is an empty one.
      if (extra) extra(iff, top);
    });
  }
  static void WriteIni(TIFFStream& iff, PChunkItem top, const QByteArray& text) {
    TIFFHelper(&iff, top).WriteAnsiString("TINI", text);
  }
  // An instrument container with the instrument settings of hw and hand-made channels: number
  // and enabled state.
  QString HandMade(TDemoHW* hw, const QString& name, std::initializer_list<std::pair<int32_t, bool>> channels) {
    return Template(name, [&](TIFFStream& iff, PChunkItem top) {
      PChunkItem instrument = iff.AddStdChunkIn(top, "RIFF", "INST");
      ComPtr<TInstrumentSettingsVirtual> settings(NewObject<TInstrumentSettingsVirtual>());
      // Comes before the copying, since settings are stored only when claimed as supported.
      // kStoredBits leaves the two support masks out, so the copy can't overwrite the claim made
      // here.
      SupportAll(settings.get());
      CopySettingBits(hw->GetNextInstrumentSettings().get(), settings.get(), kStoredBits);
      settings->SaveToIFFStream(iff, instrument, true, "SANE");
      for (const auto& [number, enabled] : channels) {
        PChunkItem container = iff.AddStdChunkIn(instrument, "RIFF", "SRC ");
        TIFFHelper(&iff, container).WriteLongInt("NUM ", number);
        ComPtr<TChannelSettingsVirtual> channel(NewObject<TChannelSettingsVirtual>());
        SupportAll(channel.get());
        // All hand-made channels take their values from channel 0, because a stored number such as
        // INT32_MAX has no counterpart on the instrument.
        CopySettingBits(hw->GetChannel(0)->GetNextChannelSettings().get(), channel.get(), kStoredBits);
        // Set after the copy, which would otherwise replace it with the enabled state of channel
        // 0.
        channel->SetEnabled(enabled);
        channel->SaveToIFFStream(iff, container, true, "SANE");
      }
    });
  }
  static void SetChannel(TDemoHW* hw, int32_t channel, bool enabled, TCoupling coupling) {
    ComPtr<IChannelSettings> settings = hw->GetChannel(channel)->GetNextChannelSettings();
    settings->SetEnabled(enabled);
    settings->SetCoupling(coupling);
  }
  // Free-standing settings store only what they claim to support.
  static void SupportAll(ISettings* settings) {
    // As a 64-bit value, -1 has all bits set and so claims support for every setting.
    settings->Put(ss::SupportsGet, -1);
    settings->Put(ss::SupportsSet, -1);
  }

  TemplateTree tree;
  std::vector<ComPtr<TDemoHW>> demos;
};

}  // namespace

TEST_F(TemplateCompatibilityTest, ATemplateSavedFromAnInstrumentSuitsItsTwin) {
  auto source = Demo(kTwoChannels);
  SetChannel(source.get(), 0, true, clDCV);
  const QString saved = SavedFrom(source.get(), "saved.kxf");
  // A separate instrument with the same description, so the match rests on the stored settings and
  // not on the identity of the object.
  auto twin = Demo(kTwoChannels);
  EXPECT_TRUE(IsTemplateCompatible(saved, twin.get()));

  // Needing all channels differential, or EMI, which a described demo lacks.
  const QString differential = SavedFrom(source.get(), "dirq.kxf", [](TIFFStream& iff, PChunkItem top) {
    TIFFHelper(&iff, top).WriteWordBool("DIRQ", true);
  });
  EXPECT_FALSE(IsTemplateCompatible(differential, twin.get()));
  const QString emi = SavedFrom(source.get(), "emi.kxf", [](TIFFStream& iff, PChunkItem top) {
    WriteIni(iff, top, "[Instrument]\r\nEMI=1\r\n");
  });
  EXPECT_FALSE(IsTemplateCompatible(emi, twin.get()));
}

TEST_F(TemplateCompatibilityTest, MissingPartsAndUnreadableFiles) {
  auto hw = Demo(kTwoChannels);
  // A template without an instrument container makes no demands and suits the instrument. A
  // container without settings, as in the next check, does not.
  EXPECT_TRUE(IsTemplateCompatible(Template("none.kxf", [](TIFFStream&, PChunkItem) {}), hw.get()));
  EXPECT_FALSE(IsTemplateCompatible(
      Template("nosane.kxf", [](TIFFStream& iff, PChunkItem top) { iff.AddStdChunkIn(top, "RIFF", "INST"); }),
      hw.get()));
  tree.File("text.kxf", "no chunk file");
  EXPECT_FALSE(IsTemplateCompatible(tree.Path("text.kxf"), hw.get()));
  EXPECT_FALSE(IsTemplateCompatible(tree.Path("missing.kxf"), hw.get()));
}

TEST_F(TemplateCompatibilityTest, StoredChannelNumbersAgainstTheChannelCount) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int32_t, bool>> channels;
    bool compatible;
  };
  // The instrument has two channels and stored numbers count from 1, so 2 fits and 3 does not.
  // Only enabled channels matter: 3 or INT32_MAX is accepted while switched off. Numbers below 1
  // count as no channel at all.
  const Case cases[] = {
      {"1and3", {{1, true}, {3, true}}, false}, {"only2", {{1, false}, {2, true}}, true}, {"3off", {{3, false}}, true},
      {"zero", {{0, true}, {-5, true}}, true},  // no valid channel: the container is skipped
      {"huge", {{INT32_MAX, true}}, false},     {"hugeoff", {{INT32_MAX, false}}, true},
  };
  for (const Case& c : cases) {
    // A new instrument for each case, so no settings carry over from the one before.
    auto hw = Demo(kTwoChannels);
    EXPECT_EQ(IsTemplateCompatible(HandMade(hw.get(), QString(c.name) + ".kxf", c.channels), hw.get()), c.compatible)
        << c.name;
  }
}

TEST_F(TemplateCompatibilityTest, DCFallbackOnlyWithANonZeroIntegerInTheIniText) {
  auto source = Demo(kTwoChannels);
  // The template needs ACV on its first channel, which an instrument limited to DCV can provide
  // only through the fallback.
  SetChannel(source.get(), 0, true, clACV);
  struct Case {
    QByteArray ini;
    bool compatible;
  };
  // The value must read as an integer other than zero: 1 and 0x10 permit the fallback, while 0 and
  // the word "true" do not. The first case writes no ini text at all.
  for (const Case& c : {Case{"", false}, Case{"[Channels]\r\nAllowDCVFallbackFromACV=1\r\n", true},
                        Case{"[Channels]\r\nAllowDCVFallbackFromACV=0x10\r\n", true},
                        Case{"[Channels]\r\nAllowDCVFallbackFromACV=true\r\n", false},
                        Case{"[Channels]\r\nAllowDCVFallbackFromACV=0\r\n", false}}) {
    const QString path = SavedFrom(source.get(), "ac.kxf", [&](TIFFStream& iff, PChunkItem top) {
      if (!c.ini.isEmpty()) WriteIni(iff, top, c.ini);
    });
    auto dcOnly = Demo(kDCOnly);
    EXPECT_EQ(IsTemplateCompatible(path, dcOnly.get()), c.compatible) << c.ini.toStdString();
  }
}

TEST_F(TemplateCompatibilityTest, MeasurementTimeOrFrequencyAndLength) {
  using TInst = TInstrumentSettingsVirtual;
  struct Case {
    bool fixedStored;
    TFixedBaseSettings fixed;
    double time, frequency;
    int64_t size;
    bool match;
  };
  // The instrument below stands at 1 ms, 1 MHz and 1000 samples. In the first row the time is off
  // by 4e-12, within the tolerance, so the doubled frequency and the length of 9000 don't matter.
  // In the third row the time of 0 is ignored and the equal frequency and length pass; 2 MHz in
  // the fourth exceeds 1 MHz and fails.
  const Case cases[] = {
      {true, 1, 1e-3 + 4e-12, 2e6, 9000, true},   // compared by time only
      {true, 1, 1e-3 + 6e-12, 1e6, 1000, false},  // time outside 5e-12
      {true, 3, 0, 1e6, 1000, true},              // both fixed: frequency and length at most the instrument's
      {true, 3, 0, 2e6, 1000, false},
      {false, 0, 0, 1e6, 2000, false},
  };
  for (const Case& c : cases) {
    ComPtr<TInst> instrument(NewObject<TInst>());
    ComPtr<TInst> stored(NewObject<TInst>());
    // Both sides get the same base, so a mismatch can only come from the time, frequency, length
    // or support mask.
    for (TInst* s : {instrument.get(), stored.get()}) s->Put(ss::FixedBaseSettings, c.fixed);
    instrument->SetMeasurementTime(1e-3);
    instrument->SetSampleFrequency(1e6);
    instrument->SetDataSize(1000);
    stored->SetMeasurementTime(c.time);
    stored->SetSampleFrequency(c.frequency);
    stored->SetDataSize(c.size);
    SupportAll(stored.get());
    // Claims every setting except the fixed base, so the stored side appears not to have it. The
    // comparison then fails for 2000 samples against 1000, even at the same frequency.
    if (!c.fixedStored) stored->Put(ss::SupportsGet, int64_t(~SettingBit(ss::FixedBaseSettings)));
    EXPECT_EQ(InstrumentSettingsMatch(instrument.get(), stored.get()), c.match) << c.fixed << " " << c.time;
  }
}

TEST_F(TemplateCompatibilityTest, CutAndRandomTemplatesNeverCrash) {
  auto source = Demo(kTwoChannels);
  // The second channel is switched on with ACV, and the ini text below permits the fallback, so
  // the file to be damaged holds channel settings as well as ini text.
  SetChannel(source.get(), 1, true, clACV);
  const QString saved = SavedFrom(source.get(), "whole.kxf", [](TIFFStream& iff, PChunkItem top) {
    WriteIni(iff, top, "[Channels]\r\nAllowDCVFallbackFromACV=1\r\n");
  });
  QFile file(saved);
  // A failed open would leave no bytes, and every round would then test an empty file.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  auto hw = Demo(kTwoChannels);
  // A fixed seed makes each run produce the same damaged files.
  QRandomGenerator random(4916);
  for (int round = 0; round < 200; ++round) {
    // The length runs from 0 to the full size, both included. Odd rounds then also overwrite up to
    // six bytes, while even rounds are cut only.
    QByteArray bytes = whole.left(int(random.bounded(whole.size() + 1)));
    if (round % 2)
      for (int flips = 0; flips < 6 && !bytes.isEmpty(); ++flips)
        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
    tree.File("fuzz.kxf", bytes);
    // The answer is ignored, as a damaged file may turn out either way. A std::exception is an
    // accepted outcome; anything else that escapes fails the test.
    try {
      IsTemplateCompatible(tree.Path("fuzz.kxf"), hw.get());
    } catch (const std::exception&) {
      // Damaged stored settings are reported to the caller.
    }
  }
}
