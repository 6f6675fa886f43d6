/*
 * Keeps the text in an anonymous mapping that only grows, through Reserve, and is unmapped with
 * the object.
 */
#include "sinks/datafiles/csv_block_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace {

size_t PageBytes() {
  static const size_t bytes = size_t(::sysconf(_SC_PAGESIZE));
  return bytes;
}

}  // namespace

TCSVBlockText::~TCSVBlockText() {
  if (FData) ::munmap(FData, FRoom);
}

// Pages that nothing wrote cost nothing; growing maps the written ones anew without copying them.
char* TCSVBlockText::Reserve(int64_t bytes) {
  if (bytes <= int64_t(FRoom)) return FData;
  const size_t page = PageBytes();
  // At least doubles, then rounds up to whole pages: with 4096-byte pages, a first request for
  // 5000 maps 8192, and a later one for 9000 maps 16384.
  const size_t room = (std::max(size_t(bytes), 2 * FRoom) + page - 1) / page * page;
  // The mapping may move, so pointers taken before a growth must be fetched again.
  void* grown = FData
                    ? ::mremap(FData, FRoom, room, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // Thrown before the fields change, so the old mapping and its text stay in place.
  if (grown == MAP_FAILED) throw std::bad_alloc();
  FData = static_cast<char*>(grown);
  FRoom = room;
  return FData;
}
