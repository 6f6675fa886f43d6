/*
 * Saves and loads small objects through real files in a temporary folder, then checks the bytes,
 * the load results, the remembered place and how a generator runs afterwards. TFakeObject keeps
 * one number in its container; TFakeGenerator adds settings that log the hold and release calls
 * made around a load. Many tests save with one object and load into a fresh one, so values left
 * over in the saver cannot make a check pass. The start mode is read from the application's ini,
 * so the fixture deletes that key after each test.
 */
#include "sinks/files/iff_path.h"
#include "sinks/files/object_file_info.h"
#include "sinks/files/object_file_routines.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/objects/kx_object.h"
#include "core/resources/app_ini.h"
#include "data/kx_data.h"
#include "signals/function_generator_interfaces.h"
#include "signals/tests/fg_settings_stand_in.h"
#include "sinks/import/tests/legacy_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace chunktest;

const TFourChars kValue{"VALU"};

// An object that stores one number in its own "RIFF" container.
class TFakeObject : public TKXObject, public virtual IIFFLoadSave {
 public:
  // The type ID is a parameter so that TFakeGenerator can save under "AWG ", which the can-save
  // rule looks for.
  explicit TFakeObject(TFourChars typeId = "OBJ ") : TKXObject(nullptr), type(typeId) {}
  // A container without the value chunk reads as 0. The counter shows whether a load got as far as
  // the object, and loadResult lets a test choose the bits handed back.
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t) override {
    value = TIFFHelper(AIFF, AChunk).ReadDWORD(kValue, 0);
    ++loads;
    return loadResult;
  }
  // Keeps the contract SaveObjectToFile relies on: given a parent, it adds its own container,
  // points AChunk at it and clears the flag. Given its own chunk, it rewrites the value in place.
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t) override {
    if (bParentChunk) {
      AChunk = AIFF->AddStdChunkIn(AChunk, "RIFF", type);
      bParentChunk = false;
    }
    TIFFHelper(AIFF, AChunk).WriteDWORD(kValue, value);
    return 0;
  }
  TFourChars type;
  uint32_t value = 0;
  uint32_t loadResult = 0;
  int loads = 0;

 protected:
  // Interface queries are answered here, so without this branch the object would not be taken as
  // loadable from chunks.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IIFFLoadSave::IID) return Provide<IIFFLoadSave>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// Only the output switch, the running flag, the signal type and the log carry state; the other
// getters return fixed values that the tests do not look at.
class TFakeSettings : public TFGSettingsStandIn {
 public:
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  // Both calls append to one text, so a test can check their order and number with a single
  // comparison, trailing space included.
  void HoldChanges() override { log += "hold "; }
  void ReleaseChanges() override { log += "release "; }
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }
  bool GetOutputOn() override { return outputOn; }
  TGeneratorSignalType GetSignalType() override { return type; }
  double GetFrequency() override { return 1000; }
  double GetAmplitude() override { return 1; }
  double GetOffset() override { return 0; }
  double GetSymmetry() override { return 0.5; }
  double GetPhase() override { return 0; }
  double GetWidth() override { return 0; }
  uint32_t GetSignalTypes() override { return 0; }
  bool GetEnabled() override { return running; }
  void SetOutputOn(bool AValue) override { outputOn = AValue; }
  void SetSignalType(TGeneratorSignalType AValue) override { type = AValue; }
  // A count of 0 leaves the generator stopped, any other marks it as running.
  HRESULT StartCount(int64_t n) override {
    running = n != 0;
    return S_OK;
  }
  void Stop() override { running = false; }
  std::string log;
  bool outputOn = true;
  bool running = false;
  TGeneratorSignalType type = gstSine;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IFGSettings::IID) return TFGSettingsStandIn::GetOwnInterface(iid, obj);
    *obj = static_cast<IFGSettings*>(this);
    // The pointer handed out carries a reference of its own, which the caller gives back.
    _AddRef();
    return true;
  }
};

class TFakeGenerator : public TFakeObject, public virtual IFunctionGenerator {
 public:
  TFakeGenerator() : TFakeObject("AWG "), settings(NewObject<TFakeSettings>()) {}
  uint32_t GetProductID() override { return 0; }
  // Hands out the same settings object on each call, so a test can set the state before a load and
  // read it afterwards.
  ComPtr<IFGSettings> GetCurrent() override { return settings; }
  // Keeps the data even when it refuses them. Null data are refused whatever acceptData says.
  bool LoadGeneratorData(const ComPtr<IKXDataSet>& AData) override {
    data = AData;
    return acceptData && AData;
  }
  ComPtr<TFakeSettings> settings;
  TKXDataPtr data;
  bool acceptData = true;

 protected:
  // Answers for the generator interface and passes the rest down, so the chunk interface of
  // TFakeObject stays reachable.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
    return TFakeObject::GetOwnInterface(iid, obj);
  }
};

class ObjectFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // A file that cannot be opened gives empty bytes, which makes the checks that follow fail.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  void SetStartAfterLoad(const char* text) {
    ini->WriteString(QStringLiteral("Generator"), QStringLiteral("Start after load"), QString::fromLatin1(text));
  }
  // Without this the mode set by one test would still be there for the next, and the default could
  // not be relied on.
  void TearDown() override { ini->DeleteKey(QStringLiteral("Generator"), QStringLiteral("Start after load")); }

  QTemporaryDir dir;
  TAppIniAccess ini;
};

TEST_F(ObjectFiles, WholeFileSaveReplacesTheFileAndReadsBack) {
  const QString file = Path("one.kxo");
  // Content that is no chunk file: a save at position 0 must replace it without reading it.
  legacy::WriteFile(dir.path(), QStringLiteral("one.kxo"), "old content");
  ComPtr<TFakeObject> object(NewObject<TFakeObject>());
  object->value = 7;
  SaveObjectToFile(object.get(), file, 0, 4096, QStringLiteral("My generator"));

  MemFile saved(Read(file));
  // pDeeper leads to the first child and pLower to the next sibling, so a null pLower below proves
  // that the object is alone in the file.
  const PChunkItem top = saved.iff->Root()->pDeeper;
  ASSERT_TRUE(top);
  EXPECT_EQ(top->sID, TFourChars("RIFF"));
  EXPECT_EQ(top->sTypeID, TFourChars("OBJ "));
  EXPECT_FALSE(top->pLower);
  TIFFHelper helper(saved.iff.get(), top);
  EXPECT_EQ(helper.ReadDWORD(kValue, 0), 7u);
  EXPECT_EQ(helper.ReadWS("DESC", QString()), "My generator");
  // 4096 is a plain save-options value here and has nothing to do with kNothingLoaded.
  EXPECT_EQ(helper.ReadDWORD("SAVO", 0), 4096u);

  // TryGetFor does not create an attachment, so finding one shows that the save made it.
  const auto* info = TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(object.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->FileName(), file);
  EXPECT_EQ(info->ChunkPos(), 0u);
  EXPECT_TRUE(info->CanSave());
  EXPECT_TRUE(info->CanLoad());
}

TEST_F(ObjectFiles, ChunkInsideALargerFileIsRewrittenInPlace) {
  // The object lies between two other chunks, so both what comes before and what comes after it
  // can be checked.
  const QByteArray before = Std("RIFF", "KXS ",
                                {Std("RIFF", "INST", {Data("NAME", "scope")}),
                                 Std("RIFF", "OBJ ", {Data("VALU", QByteArray(4, '\1'))}), Data("TAIL", "tail")});
  const QString file = legacy::WriteFile(dir.path(), QStringLiteral("set.kxs"), before);
  MemFile original(before);
  // Goes from the root to KXS, to its first child INST, and on to the sibling that holds the
  // object.
  const PChunkItem objectChunk = original.iff->Root()->pDeeper->pDeeper->pLower;
  const uint32_t position = uint32_t(objectChunk->nPosition);

  ComPtr<TFakeObject> object(NewObject<TFakeObject>());
  object->value = 9;
  SaveObjectToFile(object.get(), file, position, 3, QStringLiteral("D"));
  const QByteArray after = Read(file);
  // The first 8 bytes, the outer ID and size, are skipped: the size grows because the save adds
  // the description and options chunks.
  EXPECT_EQ(after.left(qsizetype(position)).mid(8),
            before.left(qsizetype(position)).mid(8));  // the instrument chunk stays
  MemFile saved(after);
  const PChunkItem rewritten = saved.iff->FindChunkAtPos(saved.iff->Root(), position);
  ASSERT_TRUE(rewritten);
  TIFFHelper helper(saved.iff.get(), rewritten);
  EXPECT_EQ(helper.ReadDWORD(kValue, 0), 9u);
  EXPECT_EQ(helper.ReadWS("DESC", QString()), "D");
  EXPECT_EQ(helper.ReadDWORD("SAVO", 0), 3u);
  // The chunk behind the object has moved, so it is looked up by path and not by position.
  EXPECT_EQ(EvaluateIFFPath(saved.iff.get(), {saved.iff->Root()}, "/RIFFKXS /@TAIL").size(), 1u);
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TObjectFileInfo>(object.get())->ChunkPos(), position);

  // A remembered chunk that is gone: the file is rewritten with the object alone.
  SaveObjectToFile(object.get(), file, 5, 0, QString());
  // Position 5 lies within the outer size field, bytes 4 to 7, where no chunk starts. The save
  // therefore drops the old tree and records position 0.
  MemFile alone(Read(file));
  EXPECT_EQ(alone.iff->Root()->pDeeper->sTypeID, TFourChars("OBJ "));
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TObjectFileInfo>(object.get())->ChunkPos(), 0u);
}

TEST_F(ObjectFiles, GeneratorFilesCanBeSavedBackOnlyWhenTheyAreTheirOwnWritableFile) {
  ComPtr<TFakeGenerator> source(NewObject<TFakeGenerator>());
  const QString own = Path("gen.kxo");
  SaveObjectToFile(source.get(), own, 0, 0, QString());

  ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  // The result is the object's own loadResult, which is 0 here, and not a general sign of success.
  EXPECT_EQ(LoadObjectFromFile(generator.get(), own, 0, 0), 0u);
  EXPECT_TRUE(TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator.get())->CanSave());

  QFile::setPermissions(own, QFileDevice::ReadOwner);
  if (!QFileInfo(own).isWritable()) {  // an administrator may write read-only files anyway
    ComPtr<TFakeGenerator> readOnly(NewObject<TFakeGenerator>());
    LoadObjectFromFile(readOnly.get(), own, 0, 0);
    EXPECT_FALSE(TCustomObjectAttachment::GetFor<TObjectFileInfo>(readOnly.get())->CanSave());
  }

  // The four value bytes are equal, so the expected number does not depend on byte order.
  const QByteArray settings = Std("RIFF", "KXS ", {Std("RIFF", "AWG ", {Data("VALU", QByteArray(4, '\2'))})});
  const QString big = legacy::WriteFile(dir.path(), QStringLiteral("big.kxs"), settings);
  ComPtr<TFakeGenerator> inside(NewObject<TFakeGenerator>());
  // The outer ID, size and type ID take 4 + 4 + 4 bytes, so the first inner chunk starts at 12. It
  // loads, but cannot be saved back because it does not start the file. At 13 there is no header.
  EXPECT_EQ(LoadObjectFromFile(inside.get(), big, 12, 0), 0u);
  EXPECT_EQ(inside->value, 0x02020202u);
  EXPECT_FALSE(TCustomObjectAttachment::GetFor<TObjectFileInfo>(inside.get())->CanSave());
  EXPECT_EQ(LoadObjectFromFile(inside.get(), big, 13, 0), kNothingLoaded);
}

TEST_F(ObjectFiles, StartAfterLoadDecidesHowTheGeneratorRunsAfterwards) {
  struct Case {
    const char* mode;
    bool runningBefore;
    uint32_t loadResult;
    bool runningAfter;
    bool outputAfter;
  };
  // With "never" the output goes off although the result says the generator was running. With
  // "keepstate" the result is ignored and the output keeps the fake's initial true. With
  // "loadstate" the result alone decides, whatever ran before: bit 25 set gives running with
  // output on, 0 gives both off. An empty text behaves like "loadstate".
  const Case cases[] = {
      {"never", true, kGeneratorWasRunning, false, false},
      {"always", false, 0, true, true},
      {"keepstate", true, 0, true, true},
      {"keepstate", false, 0, false, true},
      {"loadstate", false, kGeneratorWasRunning, true, true},
      {"loadstate", true, 0, false, false},
      {"", true, 0, false, false},  // default: as loaded
  };
  ComPtr<TFakeGenerator> source(NewObject<TFakeGenerator>());
  const QString file = Path("gen.kxo");
  SaveObjectToFile(source.get(), file, 0, 0, QString());
  for (const Case& c : cases) {
    SetStartAfterLoad(c.mode);
    // A fresh generator for each case, since the output switch, the running flag and the log would
    // otherwise carry over.
    ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
    generator->settings->running = c.runningBefore;
    generator->loadResult = c.loadResult;
    LoadObjectFromFile(generator.get(), file, 0, 0);
    EXPECT_EQ(generator->settings->running, c.runningAfter) << c.mode << c.runningBefore;
    EXPECT_EQ(generator->settings->outputOn, c.outputAfter) << c.mode << c.runningBefore;
    // Exactly one hold and one release, whichever mode is set.
    EXPECT_EQ(generator->settings->log, "hold release ");
  }
}

// Fails inside the bracket, after the hold and the stop have been made.
class TThrowingGenerator : public TFakeGenerator {
 public:
  uint32_t LoadFromIFFStream(TIFFStream*, PChunkItem, uint32_t) override { throw Exception(QStringLiteral("broken")); }
};

TEST_F(ObjectFiles, NotificationsAreReleasedWhenLoadingRaises) {
  ComPtr<TFakeGenerator> source(NewObject<TFakeGenerator>());
  const QString file = Path("gen.kxo");
  SaveObjectToFile(source.get(), file, 0, 0, QString());
  ComPtr<TThrowingGenerator> generator(NewObject<TThrowingGenerator>());
  // Set to running so that the last check means something: the generator was stopped before the
  // load, and the exception skips the step that could start it again.
  generator->settings->running = true;
  EXPECT_THROW(LoadObjectFromFile(generator.get(), file, 0, 0), Exception);
  EXPECT_EQ(generator->settings->log, "hold release ");
  EXPECT_FALSE(generator->settings->running);
}

// Its method has the signature of the event's handlers and ignores the attachment passed in.
struct ChangeCounter {
  int count = 0;
  void Changed(TObjectFileInfo*) { ++count; }
};

TEST_F(ObjectFiles, LoadingTheSamePlaceTwiceNotifiesOnce) {
  ComPtr<TFakeObject> object(NewObject<TFakeObject>());
  const QString file = Path("obj.kxo");
  SaveObjectToFile(object.get(), file, 0, 0, QString());
  ComPtr<TFakeObject> loaded(NewObject<TFakeObject>());
  ChangeCounter counter;
  // GetFor creates the attachment before there is a file, so the handler is in place for the first
  // load.
  TCustomObjectAttachment::GetFor<TObjectFileInfo>(loaded.get())->ChangedEvent().Add(&counter, &ChangeCounter::Changed);
  LoadObjectFromFile(loaded.get(), file, 0, 0);
  LoadObjectFromFile(loaded.get(), file, 0, 0);
  EXPECT_EQ(loaded->loads, 2);
  // The first load changes the name from empty to the file and fires. The second brings the same
  // name and position 0, so SetFileInfo returns before the event, although the object was loaded
  // twice.
  EXPECT_EQ(counter.count, 1);
}

TEST_F(ObjectFiles, DroppedFilesAndLegacyData) {
  const QString text = legacy::WriteFile(dir.path(), QStringLiteral("notes.txt"), "text");
  // A WAV file is itself a RIFF chunk file, so it takes the chunk path and reaches the object's
  // own load.
  const QString wav = legacy::WriteFile(dir.path(), QStringLiteral("tone.wav"),
                                        Std("RIFF", "WAVE", {Data("fmt ", QByteArray(16, '\0'))}));
  ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  // The text file is passed over for its extension, so the count of one load comes from the WAV
  // file.
  EXPECT_EQ(LoadGeneratorFromFiles(generator.get(), {text, wav}), 0u);
  EXPECT_EQ(generator->loads, 1);
  EXPECT_EQ(LoadGeneratorFromFiles(generator.get(), {text}), kNothingLoaded);
  ComPtr<TFakeObject> plain(NewObject<TFakeObject>());
  // A plain object is turned away before the names are looked at, even though the WAV file would
  // be accepted.
  EXPECT_EQ(LoadGeneratorFromFiles(plain.get(), {wav}), kNothingLoaded);

  const QString dat = legacy::WriteFile(dir.path(), QStringLiteral("wave.DAT"), "[SCOPE]\n0,0,1.5,2\n0,0,2.5,3\n");
  // Legacy data are for generators; for another object the file holds nothing to load.
  EXPECT_EQ(LoadObjectFromFile(plain.get(), dat, 0, 0), kNothingLoaded);
  EXPECT_EQ(LoadObjectFromFile(generator.get(), dat, 0, 0), 0u);
  ASSERT_TRUE(generator->data);
  // Two lines of data give two samples.
  EXPECT_EQ(generator->data->GetArray()->GetLength(), 2);
  EXPECT_EQ(generator->settings->type, gstArbitrary);
  const auto* info = TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator.get());
  EXPECT_EQ(info->FileName(), dat);
  EXPECT_FALSE(info->CanSave());
  // The importer still reads the file, but the generator's refusal turns the result into
  // kNothingLoaded.
  generator->acceptData = false;
  EXPECT_EQ(LoadObjectFromFile(generator.get(), dat, 0, 0), kNothingLoaded);
}

// WAVE samples in a file of 64-bit sizes, which the chunk reader cannot walk, are refused by the
// name of its kind instead of loading nothing without a word.
TEST_F(ObjectFiles, AGeneratorRefusesTheLargeWaveContainersByName) {
  // Wave64 marks its chunks with 16-byte IDs: 4 + 12 bytes, an 8-byte size and another 4 + 12
  // bytes make a head of 40.
  const QByteArray wave64Head = QByteArray("riff") + QByteArray::fromHex("2e91cf11a5d628db04c10000") +
                                QByteArray(8, '\0') + QByteArray("wave") +
                                QByteArray::fromHex("f3acd3118cd100c04f8edb8a");
  const struct {
    const char* file;
    QByteArray head;
    const char* kind;
  } cases[] = {
      {"long.rf64", QByteArray("RF64\xff\xff\xff\xffWAVEds64", 16), "RF64"},
      {"long.bw64", QByteArray("BW64\xff\xff\xff\xffWAVEds64", 16), "BW64"},
      {"long.w64", wave64Head, "Wave64"},
  };
  ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  for (const auto& c : cases) {
    // Filler after the head makes the file longer than its signature, as a real one would be.
    const QString file = legacy::WriteFile(dir.path(), QString::fromLatin1(c.file), c.head + QByteArray(64, '\1'));
    try {
      LoadObjectFromFile(generator.get(), file, 0, 0);
      // Getting here means the load returned without an exception, which is the silent outcome the
      // test rules out.
      ADD_FAILURE() << c.file << ": no word";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.kind))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QFileInfo(file).absoluteFilePath())) << e.Message().toStdString();
    }
    // Other objects take no samples from it, so it is no file of theirs, as before.
    ComPtr<TFakeObject> plain(NewObject<TFakeObject>());
    EXPECT_EQ(LoadObjectFromFile(plain.get(), file, 0, 0), kNothingLoaded) << c.file;
  }
  // The refusal comes before the object's own load is called.
  EXPECT_EQ(generator->loads, 0);
}

TEST_F(ObjectFiles, CutFilesLoadNothingOrRaise) {
  ComPtr<TFakeObject> object(NewObject<TFakeObject>());
  object->value = 5;
  const QString file = Path("obj.kxo");
  SaveObjectToFile(object.get(), file, 0, 0, QStringLiteral("description"));
  const QByteArray whole = Read(file);
  // Cuts the file at each length from 0 to one byte short of the whole, so the end falls once
  // inside each header, size and value.
  for (qsizetype n = 0; n < whole.size(); ++n) {
    const QString cut = legacy::WriteFile(dir.path(), QStringLiteral("cut.kxo"), whole.left(n));
    ComPtr<TFakeObject> target(NewObject<TFakeObject>());
    // Which outcome a cut gives depends on where it falls, so a result of 0, kNothingLoaded or one
    // of the two exception types will do. What must not happen is a crash or some other result.
    try {
      const uint32_t result = LoadObjectFromFile(target.get(), cut, 0, 0);
      EXPECT_TRUE(result == 0 || result == kNothingLoaded);
    } catch (const Exception&) {
    } catch (const EStreamError&) {
    }
  }
  // The folder does not exist, so the write fails, and the error must reach the caller as
  // EFCreateError.
  EXPECT_THROW(SaveObjectToFile(object.get(), Path("no/such/folder/x.kxo"), 0, 0, QString()), EFCreateError);
}

TEST_F(ObjectFiles, AttachmentGoesWithItsSubject) {
  ComPtr<TFakeObject> object(NewObject<TFakeObject>());
  TCustomObjectAttachment::GetFor<TObjectFileInfo>(object.get());
  // Asks through a different interface pointer of the same object; the attachment belongs to the
  // object and not to the pointer used.
  IInterface* identity = static_cast<IIFFLoadSave*>(object.get());
  EXPECT_TRUE(TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(identity));
  object.reset();
  // The new object may be given the address of the one just freed. An entry left behind under that
  // address would then be found here by mistake.
  ComPtr<TFakeObject> other(NewObject<TFakeObject>());
  EXPECT_FALSE(TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(other.get()));
}

}  // namespace
