// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the disk writer reports as written may be lost: writes that a full disk refuses at any
// point, a real file-size refusal and a writer killed at random points all leave files that read
// back with exactly the data sets the writer accepted, in order.

#include "core/routines/stream_types.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/tests/disk_writer_fixture.h"
#include "sinks/diskwriter/tests/stream_file_walkers.h"

#include <QDir>
#include <QTemporaryDir>

#include <cctype>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A disk that holds capacity bytes over all its files, or refuses the write call numbered
// failAtCall; a refused write puts what fits and then raises, or (short) returns the count.
struct TFakeDisk {
  int64_t capacity = std::numeric_limits<int64_t>::max();
  int64_t failAtCall = -1;
  bool shortWrites = false;
  int64_t used = 0;
  int64_t calls = 0;
  bool refused = false;
};

class TFaultStream : public TFileStream {
 public:
  TFaultStream(const QString& name, TFakeDisk& disk) : TFileStream(name, Mode::Create), disk_(disk) {}
  int64_t Write(const void* buffer, int64_t count) override {
    const int64_t growth = std::max<int64_t>(0, Position() + count - Size());
    int64_t allowed = count;
    if (disk_.calls++ == disk_.failAtCall) allowed = count / 2;
    if (disk_.used + growth > disk_.capacity)
      allowed = std::min(allowed, Size() - Position() + disk_.capacity - disk_.used);
    allowed = std::max<int64_t>(allowed, 0);
    const int64_t before = Size();
    const int64_t written = allowed ? TFileStream::Write(buffer, allowed) : 0;
    disk_.used += Size() - before;
    if (written == count) return written;
    disk_.refused = true;
    if (disk_.shortWrites) return written;
    throw EWriteError(QStringLiteral("No space left on device"));
  }
  void SetSize(int64_t size) override {
    const int64_t before = Size();
    TFileStream::SetSize(size);
    disk_.used += Size() - before;
  }

 private:
  TFakeDisk& disk_;
};

// GCC names AddressSanitizer with a macro, clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LOST_DATA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOST_DATA_TEST_SANITIZED 1
#endif
#endif

struct TScenario {
  uint32_t type;
  bool temporary, common, streams, allChunks;
  std::string Name() const {
    return "type " + std::to_string(type) + (temporary ? " tmp" : "") + (common ? " common" : " per-source") +
           (streams ? " streams" : " records") + (allChunks ? " all-chunks" : "");
  }
};

std::vector<TScenario> Scenarios() {
  std::vector<TScenario> all;
  for (uint32_t type : {1u, 2u, 3u, 4u})
    for (bool temporary : {false, true})
      for (bool common : {false, true})
        for (bool streams : {false, true})
#if defined(LOST_DATA_TEST_SANITIZED)
          // The sanitizer build takes two opposite corners per format.
          if (temporary == common && common == streams)
#endif
            all.push_back({type, temporary, common, streams, false});
  all.push_back({1, false, false, false, true});
  all.push_back({1, true, true, true, true});
  return all;
}

// Many small files get flushed to the disk on closing: a memory file system keeps the sweeps quick.
QString ScratchTemplate() {
  const QString root =
      QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  return root + QStringLiteral("/lumetra-diskwriter-XXXXXX");
}

constexpr int kSources = 2;
constexpr int kRounds = 10;
constexpr int kSamples = 7;  // odd, so odd block sizes meet every padding rule
constexpr int64_t kCounterBase = 10000;
constexpr int kKilledRounds = 1000;
// Sized to a few minutes of CI on two cores, also in the sanitizer build.
#if defined(LOST_DATA_TEST_SANITIZED)
constexpr int64_t kSweepPoints = 8;
constexpr unsigned kKillSeeds = 6;
constexpr rlim_t kFileSizeLimits[] = {0, 600};
#else
constexpr int64_t kSweepPoints = 40;
constexpr unsigned kKillSeeds = 25;
constexpr rlim_t kFileSizeLimits[] = {0, 300, 1000};
#endif

class LostData : public DiskWriterFixture, public ::testing::WithParamInterface<TScenario> {
 protected:
  // Runs the scenario in folder; accepted gets the counters of the data sets each source still
  // delivered while connected. afterRound runs after every round.
  bool Run(const TScenario& sc, const QString& folder, std::vector<std::vector<int64_t>>& accepted,
           const std::function<void()>& afterRound = {}, int rounds = kRounds) {
    ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    for (int32_t i = 0; i < w->FormatCount(); ++i)
      if (w->FormatClass(i).FileTypeID == sc.type) w->SetFormatIndex(i);
    w->SetBaseFileName(folder + QStringLiteral("/meas"));
    if (sc.type == 3) static_cast<TBINStreamFormat*>(w->StreamFormat())->SetOutputDataType(0x800);
    w->SetUseTemporaryFile(sc.temporary);
    w->SetAllSourcesInOne(sc.common);
    w->SetAllChunksInOne(sc.allChunks);
    const uint32_t sampleType = sc.type == 1 || sc.type == 4 ? 0x40000 : 0x800;
    std::vector<ComPtr<TBufferSource>> sources;
    std::vector<int64_t> counters;
    for (int s = 0; s < kSources; ++s) {
      sources.push_back(Source(sampleType, kSamples));
      counters.push_back(kCounterBase * s);
      w->ConnectSource(sources.back().get());
    }
    accepted.assign(kSources, {});
    bool failed = false;
    for (int r = 0; r < rounds; ++r) {
      const uint32_t changes = !sc.streams ? kRecord : r % 4 == 0 ? kFirstBlock : r % 4 == 3 ? kLastBlock : kNextBlock;
      std::vector<std::vector<int64_t>> round(kSources);
      for (int s = 0; s < kSources; ++s) {
        if (w->IndexOfSource(sources[size_t(s)].get()) < 0) continue;
        const int64_t first = counters[size_t(s)];
        Fill(sources[size_t(s)].get(), kSamples, counters[size_t(s)]);
        for (int64_t c = first; c < counters[size_t(s)]; ++c) round[size_t(s)].push_back(c);
        Deliver(sources[size_t(s)].get(), changes);
      }
      for (int s = 0; s < kSources; ++s)
        if (w->IndexOfSource(sources[size_t(s)].get()) >= 0)
          accepted[size_t(s)].insert(accepted[size_t(s)].end(), round[size_t(s)].begin(), round[size_t(s)].end());
        else if (!round[size_t(s)].empty())
          failed = true;
      if (afterRound) afterRound();
    }
    w->CloseFiles();
    return failed;
  }

  // The counters of every source over the files of folder, in name order.
  static std::vector<std::vector<int64_t>> Recovered(const TScenario& sc, const QString& folder, bool tolerant,
                                                     std::string& error) {
    std::vector<std::vector<int64_t>> all(kSources);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
      if (!tolerant && name.endsWith(QLatin1String(".tmp"))) {
        error = "temporary file left: " + name.toStdString();
        return all;
      }
      QFile f(QDir(folder).filePath(name));
      f.open(QIODevice::ReadOnly);
      std::string fileError;
      const auto counters = CountersOfFile(sc.type, f.readAll(), sc.common ? kSources : 1, tolerant, fileError);
      if (!fileError.empty()) {
        error = name.toStdString() + ": " + fileError;
        return all;
      }
      // The counters tell the source (source numbers in names move when a source leaves early).
      for (const auto& values : counters) {
        if (values.empty()) continue;
        auto& into = all[size_t(std::clamp<int64_t>(values.front() / kCounterBase, 0, kSources - 1))];
        into.insert(into.end(), values.begin(), values.end());
      }
    }
    return all;
  }
};

TEST_P(LostData, RefusedWritesAtAnyOffsetLoseNothingReported) {
  const TScenario& sc = GetParam();
  // A run without faults sizes the sweep.
  TFakeDisk probe;
  StreamFileFactory() = [&probe](const QString& name) -> std::unique_ptr<TStream> {
    return std::make_unique<TFaultStream>(name, probe);
  };
  QTemporaryDir clean(ScratchTemplate());
  std::vector<std::vector<int64_t>> accepted;
  ASSERT_FALSE(Run(sc, clean.path(), accepted)) << sc.Name();
  std::string error;
  ASSERT_EQ(Recovered(sc, clean.path(), false, error), accepted) << sc.Name() << " " << error;
  const int64_t total = probe.used, calls = probe.calls;
  for (int64_t point = 0; point < total + calls; point += std::max<int64_t>(1, (total + calls) / kSweepPoints)) {
    TFakeDisk disk;
    if (point < total)
      disk.capacity = point;
    else
      disk.failAtCall = point - total;
    disk.shortWrites = point % 2;
    StreamFileFactory() = [&disk](const QString& name) -> std::unique_ptr<TStream> {
      return std::make_unique<TFaultStream>(name, disk);
    };
    messages.clear();
    QTemporaryDir folder(ScratchTemplate());
    const bool failed = Run(sc, folder.path(), accepted);
    ProcessMessages();
    const std::string what = sc.Name() + " at " + std::to_string(point);
    EXPECT_EQ(messages.size(), failed ? 1 : 0) << what;
    const auto recovered = Recovered(sc, folder.path(), false, error);
    ASSERT_EQ(error, "") << what;
    ASSERT_EQ(recovered, accepted) << what;
    made.HideAll();
  }
}

// The disk writer in a child process, as the user runs it.
template <class Child>
int RunInChild(Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_P(LostData, AFileSizeLimitOfTheSystemDisconnectsWithoutLoss) {
  const TScenario& sc = GetParam();
  for (rlim_t limit : kFileSizeLimits) {
    QTemporaryDir folder(ScratchTemplate());
    const QString log = folder.path() + QStringLiteral("/../") + QFileInfo(folder.path()).fileName() + ".log";
    const int status = RunInChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit rl{};
      getrlimit(RLIMIT_FSIZE, &rl);
      const rlim_t hard = rl.rlim_max;
      rl.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &rl);
      std::vector<std::vector<int64_t>> accepted;
      const bool failed = Run(sc, folder.path(), accepted);
      made.HideAll();
      // The log itself is small enough for any limit set here: one line per source.
      const rlimit off{hard, hard};
      setrlimit(RLIMIT_FSIZE, &off);
      QFile f(log);
      f.open(QIODevice::WriteOnly);
      for (const auto& counters : accepted) f.write(QByteArray::number(qsizetype(counters.size())) + "\n");
      f.close();
      _exit(failed ? 3 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status)) << sc.Name() << " signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sc.Name();
    const QList<QByteArray> counts = f.readAll().split('\n');
    f.remove();
    ASSERT_EQ(counts.size(), kSources + 1) << sc.Name() << " limit " << limit;
    std::string error;
    const auto recovered = Recovered(sc, folder.path(), false, error);
    ASSERT_EQ(error, "") << sc.Name() << " limit " << limit;
    for (int s = 0; s < kSources; ++s) {
      std::vector<int64_t> expected(size_t(counts[s].toLongLong()));
      std::iota(expected.begin(), expected.end(), kCounterBase * s);
      EXPECT_EQ(recovered[size_t(s)], expected) << sc.Name() << " limit " << limit;
    }
    if (limit == 0) {
      EXPECT_EQ(WEXITSTATUS(status), 3) << sc.Name();
    }
  }
}

// Only streams are written block by block: a record is written whole.
class LostStreamData : public LostData {};

TEST_P(LostStreamData, AKilledWriterLeavesEveryBlockButTheLast) {
  const TScenario& sc = GetParam();
  for (unsigned seed = 1; seed <= kKillSeeds; ++seed) {
    QTemporaryDir folder(ScratchTemplate());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      std::vector<std::vector<int64_t>> accepted;
      // Streams on; after every round a tick tells the parent.
      Run(
          sc, folder.path(), accepted,
          [&] {
            const char tick = 1;
            if (write(pipeFds[1], &tick, 1) != 1) _exit(1);
          },
          kKilledRounds);
      _exit(0);
    }
    close(pipeFds[1]);
    std::mt19937 random(seed);
    const int rounds = 1 + int(random() % 60);
    int seen = 0;
    char tick;
    while (seen < rounds && read(pipeFds[0], &tick, 1) == 1) ++seen;
    usleep(useconds_t(random() % 300));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
    std::string error;
    const auto recovered = Recovered(sc, folder.path(), true, error);
    ASSERT_EQ(error, "") << sc.Name() << " seed " << seed;
    for (int s = 0; s < kSources; ++s) {
      // Every round seen delivered a block; only the last of them may be cut. The child runs on
      // until the kill lands, so later blocks may be there too, but only as a gapless prefix.
      const auto& got = recovered[size_t(s)];
      std::vector<int64_t> prefix(got.size());
      std::iota(prefix.begin(), prefix.end(), kCounterBase * s);
      EXPECT_EQ(got, prefix) << sc.Name() << " seed " << seed;
      EXPECT_GE(int64_t(got.size()), int64_t(seen - 1) * kSamples) << sc.Name() << " seed " << seed;
    }
  }
}

std::vector<TScenario> StreamScenarios() {
  std::vector<TScenario> streams;
  for (const TScenario& sc : Scenarios())
    if (sc.streams) streams.push_back(sc);
  return streams;
}

std::string ScenarioTestName(const ::testing::TestParamInfo<TScenario>& info) {
  std::string name = info.param.Name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// One case per scenario, so that the sweeps run side by side and none takes minutes alone.
INSTANTIATE_TEST_SUITE_P(EveryFormatAndMode, LostData, ::testing::ValuesIn(Scenarios()), ScenarioTestName);
INSTANTIATE_TEST_SUITE_P(EveryFormatAndMode, LostStreamData, ::testing::ValuesIn(StreamScenarios()), ScenarioTestName);

}  // namespace
