// SPDX-License-Identifier: GPL-3.0-or-later
// The writer plug-in sink against plug-ins built as a user builds them.

#include "core/objects/exception.h"
#include "signals/tests/hide_at_end.h"
#include "signals/tests/buffer_source.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/writer_plugin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// A folder holding "Writer.so" made the current folder while the test runs.
class DllWriter : public ::testing::Test {
 protected:
  void Install(const char* plugin, QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner) {
    const QString target = folder.filePath(QStringLiteral("Writer.so"));
    // QFile::copy does not overwrite an existing file, and one test installs two plug-ins in turn.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(plugin), target));
    // Set after copying, because the copy takes over the permissions of its source file.
    QFile::setPermissions(target, permissions);
  }
  void SetUp() override {
    previous = QDir::currentPath();
    // The sink opens "./Writer.so", so the current folder decides which plug-in it finds.
    QDir::setCurrent(folder.path());
  }
  void TearDown() override {
    // The sinks are let go before the test's own handle is closed, and the old folder is current
    // again before the temporary one is deleted along with the fixture.
    made.HideAll();
    if (library) dlclose(library);
    QDir::setCurrent(previous);
  }
  // The installed plug-in's own record of its calls (the sink's load shares the module).
  std::string Calls() { return reinterpret_cast<const char* (*)()>(dlsym(Library(), "TestCalls"))(); }
  void Reset(int mode, uint32_t limit = UINT32_MAX) {
    // Also empties the record of calls, so a test calls this right before the step it wants to
    // see.
    reinterpret_cast<void (*)(int, uint32_t)>(dlsym(Library(), "TestReset"))(mode, limit);
  }
  void* Library() {
    // Opened at the first use, so Install must come before Calls or Reset. Opening the same file
    // again yields the module already loaded, with one set of globals for the sink and the test.
    if (!library)
      library =
          dlopen(QFile::encodeName(folder.filePath(QStringLiteral("Writer.so"))).constData(), RTLD_NOW | RTLD_LOCAL);
    return library;
  }
  ComPtr<TSinkDLLWriter> Sink() { return made(ComPtr<TSinkDLLWriter>(NewObject<TSinkDLLWriter>(nullptr))); }

  QTemporaryDir folder;
  QString previous;
  void* library = nullptr;
  THideAtEnd made;
};

TEST_F(DllWriter, TellsThePluginAboutANewSourceInOrder) {
  Install(LUMETRA_TEST_WRITER_PLUGIN);
  Reset(0);
  auto sink = Sink();
  auto s = made(BufferSource(std::vector<double>(10, 0.5), 0x80000, -2, 3, 1000));
  s->SetResolution(24);
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  // The first entry concerns the sink as a whole: index -1 and the number of sources. Then come
  // the settings of source 0, among them the limits -2 and 3, the rate 1000 and the resolution 24.
  // Ten doubles make the 80 bytes asked for and delivered at the end.
  EXPECT_EQ(Calls(), "S-1:1:1 S0:2:776 S0:4:-2 S0:8:3 S0:16:1000 S0:32:24 S0:64:0 G0:80 D0:80 ");
}

TEST_F(DllWriter, SendsFormatsSizesAndRemovals) {
  Install(LUMETRA_TEST_WRITER_PLUGIN);
  auto sink = Sink();
  auto a = made(BufferSource(std::vector<int16_t>(4), 0x800));
  auto b = made(BufferSource(std::vector<uint16_t>(4), 0x8000));
  auto c = made(BufferSource(std::vector<uint16_t>(4), 0x8000));
  sink->ConnectSource(a.get());
  // Drops what the first source caused, so the record starts with the second one.
  Reset(0);
  sink->ConnectSource(b.get());
  EXPECT_EQ(Calls().substr(0, 17), "S-1:1:2 S1:2:2 S1");  // unsigned 16-bit: the size alone
  sink->ConnectSource(c.get());
  Reset(0);
  // Removes the middle one of three sources, so the index reported is neither 0 nor the last.
  sink->DisconnectSource(b.get());
  EXPECT_EQ(Calls(), "S-1:1:258 ");  // 2 remaining + 256 × index 1
}

TEST_F(DllWriter, CopiesWhatThePluginAcceptsAndNothingWhenItDeclines) {
  Install(LUMETRA_TEST_WRITER_PLUGIN);
  auto sink = Sink();
  std::vector<int16_t> values(1000);
  // Rising values make a shifted or repeated copy show up in the comparison at the end.
  for (size_t i = 0; i < values.size(); ++i) values[i] = int16_t(i);
  auto s = made(BufferSource(values, 0x800));
  sink->ConnectSource(s.get());
  struct Case {
    int mode;
    uint32_t limit;
    const char* calls;
  };
  const Case cases[] = {
      {0, 1000, "S0:64:0 G0:2000 D0:1000 "},        // lowered to 1000 bytes
      {1, UINT32_MAX, "S0:64:0 G0:2000 "},          // declined: no DataReady
      {2, UINT32_MAX, "S0:64:0 G0:2000 D0:2000 "},  // offered more: only the block's bytes
  };
  for (const Case& c : cases) {
    Reset(c.mode, c.limit);
    // The final part starts with the new-record notice S0:64; 1000 samples of 16 bits then ask for
    // 2000 bytes.
    s->Changed(change::NewData | change::FinalPart);
    EXPECT_EQ(Calls(), c.calls);
  }
  // Also lifts the byte limit again through the default argument, so the whole block can be
  // compared.
  Reset(0);
  s->Changed(change::NewData | change::ContinuationPart);
  EXPECT_EQ(Calls(), "G0:2000 D0:2000 ");  // a continued block brings no new-record notice
  const char* copied = reinterpret_cast<const char* (*)()>(dlsym(Library(), "TestBuffer"))();
  EXPECT_EQ(std::memcmp(copied, values.data(), 2000), 0);
}

TEST_F(DllWriter, SkipsABlockOfFourGiBOrMore) {
  Install(LUMETRA_TEST_WRITER_PLUGIN);
  auto sink = Sink();
  auto s = made(BufferSource(std::vector<int16_t>(16), 0x800));
  sink->ConnectSource(s.get());
  Reset(0);
  s->SetDataSize(int64_t(1) << 31);  // 4 GiB of 16-bit samples: 32 bits would give 0
  s->Changed(change::NewData | change::FinalPart);
  // The notice of the new record still goes out, but the plug-in is asked for no memory and told
  // of no data.
  EXPECT_EQ(Calls(), "S0:64:0 ");
}

TEST_F(DllWriter, RefusesMissingForeignOrIncompletePlugins) {
  // Must come first, while the temporary folder is still empty.
  EXPECT_THROW(Sink(), Exception);  // none installed
  Install(LUMETRA_INCOMPLETE_WRITER_PLUGIN);
  try {
    Sink();
    // Reached only if the constructor did not throw; without it the test would pass silently.
    ADD_FAILURE() << "created without all functions";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("One or more functions in DLL not found."));
  }
  // The same complete plug-in that loads in the other tests, now writable by others, so its
  // permissions alone cause the refusal.
  Install(LUMETRA_TEST_WRITER_PLUGIN,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther | QFileDevice::ReadOther);
  try {
    Sink();
    ADD_FAILURE() << "loaded a plug-in anyone may replace";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error while opening DLL \"./Writer.so\"."));
  }
}

}  // namespace
