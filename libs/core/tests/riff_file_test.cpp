/*
 * Exercises the RIFF storage calls against real files in a temporary directory. The tests write
 * bytes with the shared builders, open the file through the C interface, edit it, then compare the
 * chunk tree, the reported size and the raw bytes on disk. Storage owns each handle and closes it
 * at the end of its scope, so a test that closes a handle early must also clear the stored
 * pointer. Edits in read-write mode are expected to reach the file at once, because some tests
 * read it back while the handle is still open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "libkorvex-core.h"
#include "riff_test_support.h"

using namespace riff_test;

namespace {

// Gives each test its own fresh directory, so fixed names such as "big.riff" cannot collide
// between tests or parallel runs.
class RiffFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "riff_file_test.XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, so the pattern must be a
    // mutable string. dir_ is assigned only after this succeeds.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Only builds the name and creates nothing, which lets tests ask for missing files and for files
  // that the library itself must create.
  std::string path(const char* name) const { return (dir_ / name).string(); }

  std::string writeFile(const char* name, const Bytes& bytes) const {
    const std::string file = path(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the library opens the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
  }

  static Bytes readFile(const std::string& file) {
    // Binary mode and streambuf iterators keep every byte, including those that formatted input
    // would skip as white space. A file that cannot be opened also gives an empty result.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static mode_t permissions(const std::string& file) {
    // Zeroed so that a failed stat returns 0 instead of indeterminate bits. The check below is
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
    // sticky.
    return status.st_mode & 07777;
  }

  std::filesystem::path dir_;
};

TEST_F(RiffFile, ModesOpenCreateEmptyOrFail) {
  const Bytes content = groupChunk("RIFF", "test", {dataChunk("a   ", {1})});
  const std::string existing = writeFile("existing.riff", content);

  Storage read;
  ASSERT_EQ(korvex_core_riff_open_file(existing.c_str(), KORVEX_CORE_RIFF_MODE_READ, read.out()), 0);
  EXPECT_EQ(read.text(), "[RIFF(test)[a   :1=01]]");

  // Shared by all the failing calls below. It must still be null after the last of them, which
  // shows that a failed open stores no handle.
  korvex_core_riff_object untouched = nullptr;
  for (uint32_t mode : {3u, 4u, 0xFFFFFFFFu}) {
    EXPECT_EQ(korvex_core_riff_open_file(existing.c_str(), mode, &untouched), -1) << mode;
  }
  EXPECT_EQ(korvex_core_riff_open_file(path("missing.riff").c_str(), KORVEX_CORE_RIFF_MODE_READ, &untouched), -1);
  EXPECT_EQ(korvex_core_riff_open_file(path("missing.riff").c_str(), KORVEX_CORE_RIFF_MODE_READ_WRITE, &untouched), -1);
  EXPECT_EQ(korvex_core_riff_open_file(dir_.c_str(), KORVEX_CORE_RIFF_MODE_READ, &untouched), -1);
  EXPECT_EQ(korvex_core_riff_open_file(nullptr, KORVEX_CORE_RIFF_MODE_READ, &untouched), -1);
  // Opening a FIFO for reading normally blocks until a writer appears, so this call must return -1
  // without waiting for one.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(korvex_core_riff_open_file(path("fifo").c_str(), KORVEX_CORE_RIFF_MODE_READ, &untouched), -1);
  EXPECT_EQ(untouched, nullptr);
  // Neither the read nor the read-write attempt may leave a new file behind.
  EXPECT_FALSE(std::filesystem::exists(path("missing.riff")));
  EXPECT_EQ(readFile(existing), content);

  // Create mode on an existing file discards its content. The virtual root is still usable and has
  // no children, while the real root chunk is null.
  Storage emptied;
  ASSERT_EQ(korvex_core_riff_open_file(existing.c_str(), KORVEX_CORE_RIFF_MODE_CREATE, emptied.out()), 0);
  EXPECT_EQ(korvex_core_riff_object_get_root_chunk(emptied.get()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(emptied.root()), 0u);
  EXPECT_EQ(emptied.size(), 0u);
  EXPECT_TRUE(readFile(existing).empty());
}

TEST_F(RiffFile, OpeningNeverChangesPermissions) {
  const Bytes content = dataChunk("a   ", {1, 2});
  struct Case {
    mode_t permissions;
    uint32_t mode;
  };
  // The 0400 row is paired with mode 0, which makes no edit. The 0640 row opens an existing file
  // in mode 2 and must keep 0640 rather than take the permissions of a new file.
  const Case cases[] = {{0600, 0}, {0600, 1}, {0400, 0}, {0640, 2}, {0700, 1}};
  int n = 0;
  for (const Case& c : cases) {
    // A separate name for each case keeps writeFile from having to overwrite a file that an
    // earlier case made read-only.
    const std::string file = writeFile(("perm" + std::to_string(n++)).c_str(), content);
    // chmod sets the exact bits, whereas the bits given when the file was created depend on the
    // umask.
    ASSERT_EQ(::chmod(file.c_str(), c.permissions), 0);
    Storage storage;
    ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), c.mode, storage.out()), 0) << c.mode;
    // Adding a chunk makes the file change size, so the permissions are compared after a real
    // write and not just after an open and close.
    if (c.mode != 0) {
      ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(storage.root(), fourcc("b   "), nullptr, 0), nullptr);
    }
    // Closed by hand so that the permissions are read after closing. The pointer is then cleared,
    // or the destructor would close the same handle again.
    korvex_core_riff_close(storage.get());
    *storage.out() = nullptr;
    EXPECT_EQ(permissions(file), c.permissions) << std::oct << c.permissions << " mode " << c.mode;
  }

  for (mode_t mask : {mode_t(022), mode_t(077)}) {
    // The umask belongs to the whole process, so it is restored before the result is checked. The
    // open uses EXPECT because a failing ASSERT would return with the changed mask in place. Mask
    // 022 gives 0666 & ~022 = 0644, and 077 gives 0600.
    const mode_t previous = ::umask(mask);
    const std::string file = path(mask == 022 ? "new022.riff" : "new077.riff");
    Storage created;
    EXPECT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_CREATE, created.out()), 0);
    ::umask(previous);
    EXPECT_EQ(permissions(file), 0666 & ~mask);
  }
}

TEST_F(RiffFile, ReadOnlyFileRefusesEditsAndStaysIdentical) {
  const Bytes content = groupChunk("RIFF", "test", {dataChunk("a   ", {1, 2, 3}), dataChunk("b   ", {4})});
  const std::string file = writeFile("ro.riff", content);
  Storage storage;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ, storage.out()), 0);
  korvex_core_riff_chunk riff = storage.child(0);
  korvex_core_riff_chunk a = korvex_core_riff_chunk_get_child(riff, 0);
  // Two bytes fit within the three of chunk "a", so the range is valid and the refusal comes from
  // the read-only mode.
  const uint8_t data[2] = {7, 7};
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(riff, fourcc("LIST"), fourcc("new ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(storage.root(), fourcc("new "), data, 2), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(a, data, 2, 0), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(a, 1), -1);
  EXPECT_EQ(korvex_core_riff_chunk_remove(a), -1);
  EXPECT_EQ(korvex_core_riff_chunk_recycle(&a), -1);
  EXPECT_EQ(storage.text(), "[RIFF(test)[a   :3=010203,b   :1=04]]");
  EXPECT_EQ(storage.size(), content.size());
  // Flushing after the refused edits must not write anything that alters the file.
  korvex_core_riff_flush(storage.get());
  EXPECT_EQ(readFile(file), content);
}

// The first chunk takes 8 + 6 = 14 bytes and the second 8 + 3 + 1 pad = 12, so after the removal
// the file must shrink to exactly those 12 bytes.
TEST_F(RiffFile, RemovingTheFirstChunkMovesTheSecondToTheStart) {
  const Bytes second = dataChunk("two ", {4, 5, 6});
  const std::string file = writeFile("two.riff", join({dataChunk("one ", {1, 2, 3, 4, 5, 6}), second}));
  Storage storage;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ_WRITE, storage.out()), 0);
  ASSERT_EQ(korvex_core_riff_chunk_remove(storage.child(0)), 0);
  EXPECT_EQ(storage.size(), second.size());
  EXPECT_EQ(readFile(file), second);
  // Growing from 3 to 4 bytes turns the pad byte into data, so the chunk still takes 12 bytes. The
  // new last byte is then written at offset 3.
  ASSERT_EQ(korvex_core_riff_chunk_set_data_size(storage.child(0), 4), 0);
  const uint8_t last = 7;
  ASSERT_EQ(korvex_core_riff_chunk_set_data(storage.child(0), &last, 1, 3), 0);
  EXPECT_EQ(readFile(file), dataChunk("two ", {4, 5, 6, 7}));
}

TEST_F(RiffFile, LargeRangesMoveIntactInBothDirections) {
  Bytes big(200000);
  // The i * 13 part repeats every 256 bytes. Adding i >> 16 makes each 65536-byte stretch differ
  // from the one before it, so data displaced by a whole such stretch is noticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13 + (i >> 16));
  const std::string file =
      writeFile("big.riff", groupChunk("RIFF", "test", {dataChunk("a   ", {1, 2}), dataChunk("big ", big)}));
  Storage storage;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ_WRITE, storage.out()), 0);
  korvex_core_riff_chunk riff = storage.child(0);
  korvex_core_riff_chunk a = korvex_core_riff_chunk_get_child(riff, 0);
  korvex_core_riff_chunk moved = korvex_core_riff_chunk_get_child(riff, 1);
  Bytes read(big.size());
  // Each resize of "a" shifts the large chunk behind it. With padding, "a" goes from 2 to 4,
  // 70000, 2 and 0 bytes, so the data moves up by 2 and 69996, then down by 69998 and 2. The
  // handle in moved must stay valid throughout.
  for (uint32_t size : {3u, 70000u, 2u, 0u}) {
    ASSERT_EQ(korvex_core_riff_chunk_set_data_size(a, size), 0) << size;
    ASSERT_EQ(korvex_core_riff_chunk_get_data(moved, read.data(), uint32_t(read.size()), 0), 0);
    EXPECT_EQ(read, big) << size;
  }
  Storage reopened;
  korvex_core_riff_close(storage.get());
  *storage.out() = nullptr;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ, reopened.out()), 0);
  EXPECT_EQ(reopened.text(), "[RIFF(test)[a   :0,big :200000]]");
}

TEST_F(RiffFile, TruncatedFilesFailAndOverClaimingFilesStopAtTheEnd) {
  const Bytes a = dataChunk("a   ", {1, 2});
  korvex_core_riff_object untouched = nullptr;
  // Three stray bytes after a complete chunk are too few for an 8-byte header. In the next case
  // the group holds only two of the four bytes of its group id.
  EXPECT_EQ(korvex_core_riff_open_file(writeFile("stray.riff", join({a, {1, 2, 3}})).c_str(), 0, &untouched), -1);
  EXPECT_EQ(korvex_core_riff_open_file(writeFile("cut.riff", rawChunk("RIFF", 40, {'t', 'e'})).c_str(), 0, &untouched),
            -1);
  EXPECT_EQ(untouched, nullptr);

  // "a" takes 10 bytes and the second chunk 8 + 3, so the file has 21 bytes although the header
  // claims 1000 data bytes. Opening succeeds, but only the three present bytes can be read.
  const std::string file = writeFile("claims.riff", join({a, rawChunk("big ", 1000, {5, 6, 7})}));
  Storage storage;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ_WRITE, storage.out()), 0);
  korvex_core_riff_chunk big = storage.child(1);
  uint8_t read[4] = {};
  EXPECT_EQ(korvex_core_riff_chunk_get_data(big, read, 3, 0), 0);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(big, read, 4, 0), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(big, read, 4, 0), -1);
  // Resizing this chunk, or adding another after it, must fail and leave the file at 21 bytes.
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(big, 2000), -1);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(storage.root(), fourcc("new "), nullptr, 0), nullptr);
  EXPECT_EQ(storage.size(), 21u);
  EXPECT_EQ(std::filesystem::file_size(file), 21u);
}

TEST_F(RiffFile, CacheBuiltChunksRoundTripThroughAFile) {
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  korvex_core_riff_chunk list = korvex_core_riff_chunk_add_group_chunk(cache.root(), fourcc("LIST"), fourcc("info"));
  const uint8_t name[5] = {'s', 'c', 'o', 'p', 'e'};
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(list, fourcc("INAM"), name, 5), nullptr);
  // A null data pointer with a size of 6 yields six zero bytes, as the tree text below shows.
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(list, fourcc("JUNK"), nullptr, 6), nullptr);
  Bytes samples(40000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i);
  ASSERT_NE(
      korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("data"), samples.data(), uint32_t(samples.size())),
      nullptr);

  const std::string file = path("round.riff");
  {
    Storage created;
    ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_CREATE, created.out()), 0);
    korvex_core_riff_chunk riff =
        korvex_core_riff_chunk_add_group_chunk(created.root(), fourcc("RIFF"), fourcc("LMTR"));
    ASSERT_NE(riff, nullptr);
    // Copies the top-level chunks of the cache into the group and returns the first of them, here
    // the LIST.
    korvex_core_riff_chunk first = korvex_core_riff_chunk_add_cache(riff, cache.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(korvex_core_riff_chunk_get_id(first), fourcc("LIST"));
    korvex_core_riff_flush(created.get());
  }
  Storage reopened;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ, reopened.out()), 0);
  EXPECT_EQ(reopened.text(), "[RIFF(LMTR)[LIST(info)[INAM:5=73636f7065,JUNK:6=000000000000],data:40000]]");
  // The enclosing RIFF chunk adds 12 bytes: an 8-byte header and the 4-byte group id.
  EXPECT_EQ(reopened.size(), 12 + cache.size());
  korvex_core_riff_chunk data = korvex_core_riff_chunk_get_child(reopened.child(0), 1);
  Bytes read(samples.size());
  ASSERT_EQ(korvex_core_riff_chunk_get_data(data, read.data(), uint32_t(read.size()), 0), 0);
  EXPECT_EQ(read, samples);

  // A later chunk of the same size as the junk fills it in place.
  Storage edited;
  ASSERT_EQ(korvex_core_riff_open_file(file.c_str(), KORVEX_CORE_RIFF_MODE_READ_WRITE, edited.out()), 0);
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  korvex_core_riff_chunk info = korvex_core_riff_chunk_get_child(edited.child(0), 0);
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(info, fourcc("note"), six, 6), nullptr);
  EXPECT_EQ(edited.size(), reopened.size());
  EXPECT_EQ(edited.text(), "[RIFF(LMTR)[LIST(info)[INAM:5=73636f7065,note:6=010203040506],data:40000]]");
}

}  // namespace
