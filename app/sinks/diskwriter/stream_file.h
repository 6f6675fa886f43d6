#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One open file of the disk writer's stream formats. Blocks are written first and the sizes that
// count them patched afterwards; a block that fails is cut back to the last complete one, so a
// file closed under its final name never claims bytes it does not hold. A file written under a
// temporary name is moved to its final name on closing, never over an existing file.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TBlockWriteStream;
class TStream;

// Creates the stream of a new file (an existing file of that name is replaced). Raises the
// stream layer's errors. Tests install one that injects failures.
using TStreamFileFactory = std::function<std::unique_ptr<TStream>(const QString& fileName)>;
TStreamFileFactory& StreamFileFactory();

class TStreamFile {
 public:
  // finalName ends in the format's extension. With useTemporary the file is written under the
  // name with ".tmp" and an existing final file is deleted first; when it cannot be, raises an
  // exception with the message of "Cannot open file". Raises when the file cannot be created.
  TStreamFile(const QString& finalName, bool useTemporary);
  // Closes without error: a pending block is cut back first.
  ~TStreamFile();
  TStreamFile(const TStreamFile&) = delete;
  TStreamFile& operator=(const TStreamFile&) = delete;

  // What the formats write through: small writes reach the file when their block completes.
  TStream& Stream();
  const QString& FinalName() const { return FFinalName; }
  const QString& WrittenName() const { return FWrittenName; }
  int64_t Size() const;

  // Runs write as one block: on an exception the file returns to its state before the block
  // (length and every word patched through PatchWord or kept with KeepWord) and the result is
  // false; a false result of write counts as a failure too.
  bool WriteBlock(const std::function<bool()>& write);
  // Reserves room on the medium for the next bytes past the end, so that the file system maps
  // them at once instead of page by page as they are written; the file's size does not change.
  // Best effort: where it is not supported, writing works as well.
  void Reserve(int64_t bytes);
  // Overwrites the 32-bit little-endian word at position, remembering the old one for a cut-back.
  void PatchWord(int64_t position, uint32_t value);
  uint32_t ReadWord(int64_t position);
  // Remembers the word at position before someone else changes it.
  void KeepWord(int64_t position);
  // Once a block failed the file takes no further block.
  bool Failed() const { return FFailed; }
  // Why the failed block failed, as the file system said it; empty when it gave no reason or
  // the reason was taken already.
  QString TakeError() { return std::exchange(FError, QString()); }

  // Closes the file and deletes it.
  void Discard();
  // Closes the file and moves it to its final name; failures of the move are left unreported.
  void Close();

 private:
  void CutBack();
  void CloseReserveHandle();

  QString FFinalName;
  QString FWrittenName;
  std::unique_ptr<TStream> FStream;
  std::unique_ptr<TBlockWriteStream> FBlock;
  // A descriptor of the written file for Reserve; -1 without one.
  int FReserveHandle = -1;
  bool FInBlock = false;
  bool FFailed = false;
  QString FError;
  int64_t FBlockStart = 0;
  std::vector<std::pair<int64_t, uint32_t>> FKeptWords;
};

// The name with its extension replaced (extension includes the dot).
QString ChangeFileExtension(const QString& fileName, const QString& extension);
// Moves a file without replacing an existing one; false when it could not.
bool MoveFileNoReplace(const QString& from, const QString& to);
