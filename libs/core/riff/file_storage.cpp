/*
 * Keeps a chunk tree's bytes in a regular file and edits them in place with positioned reads and
 * writes. The constructor opens and checks the file, records its length and only then parses the
 * tree. Reads, writes and moves are bounded by that recorded size, so an edit that needs more room
 * has to call resize first.
 */
#include "file_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "riff_error.h"

namespace RIFF {
namespace {

[[noreturn]] void throwSystemError() { throw Error(std::system_category().message(errno)); }

int openFlags(uint32_t mode) {
  switch (mode) {
    case 0: return O_RDONLY;
    case 1: return O_RDWR;
    case 2: return O_RDWR | O_CREAT | O_TRUNC;
    default: throw Error("open failed");
  }
}

int64_t fileLength(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throwSystemError();
  return status.st_size;
}

}  // namespace

FileObject::FileObject(const char* path, uint32_t mode) : mode(mode), path(path) {
  // Created files get the process's default permissions (umask); existing files keep theirs.
  // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below as not a regular file.
  descriptor = ::open(path, openFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) throw Error("open failed");
  // A constructor that throws never reaches the destructor, so from here on a failed check or
  // parse must close the descriptor itself.
  try {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) throw Error("open failed");
    // Must be set before parse, because read checks its range against size.
    size = status.st_size;
    parse();
  } catch (...) {
    ::close(descriptor);
    throw;
  }
}

FileObject::~FileObject() { ::close(descriptor); }

void FileObject::resize(int64_t newSize) {
  if (newSize < 0) throw Error("invalid size");
  if (::ftruncate(descriptor, newSize) != 0) throwSystemError();
  size = fileLength(descriptor);
}

void FileObject::read(int64_t position, void* destination, uint64_t length) const {
  if (!rangeWithin(position, length, static_cast<uint64_t>(size))) throw Error("invalid read");
  auto* bytes = static_cast<uint8_t*>(destination);
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped; 0 means
  // the file now ends before the recorded size.
  for (uint64_t done = 0; done < length;) {
    const ssize_t got = ::pread(descriptor, bytes + done, length - done, position + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throwSystemError();
    if (got == 0) throw Error("short read");
    done += static_cast<uint64_t>(got);
  }
}

void FileObject::write(int64_t position, const void* source, uint64_t length) {
  // The tree's edits make room before they write, so a write beyond the end is a fault, not growth.
  if (!rangeWithin(position, length, static_cast<uint64_t>(size))) throw Error("invalid write");
  const auto* bytes = static_cast<const uint8_t*>(source);
  for (uint64_t done = 0; done < length;) {
    const ssize_t put = ::pwrite(descriptor, bytes + done, length - done, position + static_cast<int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throwSystemError();
    if (put == 0) throw Error("short write");
    done += static_cast<uint64_t>(put);
  }
}

void FileObject::move(int64_t from, int64_t to, uint64_t length) {
  // Both ranges are checked before the first block, so a bad range fails with nothing copied.
  if (!rangeWithin(from, length, static_cast<uint64_t>(size))) throw Error("invalid read");
  if (!rangeWithin(to, length, static_cast<uint64_t>(size))) throw Error("invalid write");
  constexpr uint64_t kBlock = 65536;
  std::vector<uint8_t> buffer(std::min(length, kBlock));
  // Copying away from the direction of travel keeps overlapping ranges intact.
  const bool fromFirstBlock = to < from;
  for (uint64_t done = 0; done < length;) {
    const uint64_t block = std::min(length - done, kBlock);
    // With length 100000 and to above from, the first block is the last 65536 bytes (skip 34464),
    // then the first 34464 (skip 0). With to below from, the skips are 0 and 65536.
    const auto skip = static_cast<int64_t>(fromFirstBlock ? done : length - done - block);
    read(from + skip, buffer.data(), block);
    write(to + skip, buffer.data(), block);
    done += block;
  }
}

}  // namespace RIFF
