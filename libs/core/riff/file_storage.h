#ifndef KORVEX_CORE_RIFF_FILE_STORAGE_H
#define KORVEX_CORE_RIFF_FILE_STORAGE_H

#include <cstdint>
#include <string>

#include "storage.h"

namespace RIFF {

// A file edited in place. Mode 0 reads, 1 reads and writes an existing file, 2 creates or empties it.
class FileObject : public Object {
 public:
  FileObject(const char* path, uint32_t mode);
  ~FileObject() override;

  void resize(int64_t newSize) override;
  void read(int64_t position, void* destination, uint64_t length) const override;
  void write(int64_t position, const void* source, uint64_t length) override;
  void move(int64_t from, int64_t to, uint64_t length) override;

  uint32_t mode;
  std::string path;

 private:
  int descriptor = -1;
};

}  // namespace RIFF

#endif
