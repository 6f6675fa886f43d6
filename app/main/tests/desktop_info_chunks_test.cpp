// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's extra information chunks, written and read back, and the template INI's
// recording-index question.

#include "main/desktop_info_chunks.h"

#include "core/iff/tests/chunk_bytes.h"
#include "graph/multi_language_text.h"
#include "services/multi_language_stream.h"

#include <gtest/gtest.h>

namespace {

using namespace chunktest;

TEST(DesktopInfoChunks, WhatIsWrittenReadsBack) {
  // The root's first child, pDeeper, is the DESK container that the information chunks are written
  // into.
  MemFile file(Std("RIFF", "DESK", {Data("VERS", "1")}));
  PChunkItem desk = file.iff->Root()->pDeeper;
  TDesktopFileInfoEx written;
  written.Title = std::make_unique<TMultiLanguageTextIFF>();
  written.Title->Append("Motor test", 1033);
  written.Title->Append("Motortest", 1031);
  written.Image = std::make_unique<TMultiLanguageStreamIFF>();
  // The length is given as 7: the byte 0x89 and six characters.
  written.Image->Add(1033, QByteArray("\x89PNG-en", 7));
  written.bDiffInputsRequired = true;
  // bAskLoadIDX is not set here. The reader derives it from AskLoadIDX=1 in this text, which is
  // why it is expected to be true below.
  written.sINI = "[Desktop]\r\nAskLoadIDX=1\r\n[Main toolbars]\r\nFile=0\r\n";
  SaveDesktopFileInfoEx(written, file.iff.get(), desk);
  // Saving again replaces rather than adds.
  SaveDesktopFileInfoEx(written, file.iff.get(), desk);

  // Closing yields the file's bytes, and a second object reads them, so nothing can be left over
  // from the written one.
  MemFile reread(file.Close());
  TDesktopFileInfoEx read;
  LoadDesktopFileInfoEx(read, reread.iff.get(), reread.iff->Root()->pDeeper);
  ASSERT_TRUE(read.Title);
  // Two texts after two saves: had the second save added its chunks, the languages would be
  // doubled.
  ASSERT_EQ(read.Title->Count(), 2);
  EXPECT_EQ(read.Title->Strings(1), "Motortest");
  // Label_ and URL were never set, so no chunk exists for them and they stay null.
  EXPECT_FALSE(read.Label_);
  EXPECT_FALSE(read.URL);
  ASSERT_TRUE(read.Image);
  EXPECT_EQ(read.Image->Count(), 1);
  EXPECT_EQ(*read.Image->Object(0), QByteArray("\x89PNG-en", 7));
  EXPECT_TRUE(read.bDiffInputsRequired);
  EXPECT_TRUE(read.bAskLoadIDX);
  EXPECT_EQ(read.sINI, written.sINI);
}

TEST(DesktopInfoChunks, ADesktopWithoutThemHasTheDefaults) {
  MemFile file(Std("RIFF", "DESK", {Data("TINI", "[Desktop]\r\nAskLoadIDX=0\r\n")}));
  TDesktopFileInfoEx read;
  // Set beforehand, so that false afterwards shows that the load took AskLoadIDX=0 from the text.
  read.bAskLoadIDX = true;
  LoadDesktopFileInfoEx(read, file.iff.get(), file.iff->Root()->pDeeper);
  EXPECT_FALSE(read.Title);
  EXPECT_FALSE(read.bDiffInputsRequired);
  EXPECT_FALSE(read.bAskLoadIDX);
  // The load must also accept null in place of the desktop's chunk.
  LoadDesktopFileInfoEx(read, file.iff.get(), nullptr);
  EXPECT_TRUE(read.sINI.isEmpty() || !read.bAskLoadIDX);
}

}  // namespace
