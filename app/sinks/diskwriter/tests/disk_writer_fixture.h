#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A disk writer in a temporary folder with sources whose samples count up, so the files show
// which data sets arrived, in which order and whether any went missing.

#include "coregui/uibase/dialog_presenter.h"
#include "signals/tests/hide_at_end.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"
#include "sinks/diskwriter/disk_writer_registration.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

class DiskWriterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStreamFormats();
    savedFactory_ = StreamFileFactory();
    // Without a window a writer that lacks a name asks nobody; the window tests install theirs.
    savedModal_ = std::exchange(TSinkDiskWriter::ModalControlWindowRunner(), nullptr);
    savedModeless_ = std::exchange(TSinkDiskWriter::ControlWindowRunner(), nullptr);
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages << text; });
  }
  void TearDown() override {
    made.HideAll();
    StreamFileFactory() = savedFactory_;
    TSinkDiskWriter::ModalControlWindowRunner() = savedModal_;
    TSinkDiskWriter::ControlWindowRunner() = savedModeless_;
    SetMessagePresenter({});
  }

  QString Base() const { return target.Path(QStringLiteral("meas")); }

  // A writer of the format with that file type ID, named Base().
  ComPtr<TSinkDiskWriter> Writer(uint32_t fileTypeID) {
    ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    for (int32_t i = 0; i < w->FormatCount(); ++i)
      if (w->FormatClass(i).FileTypeID == fileTypeID) w->SetFormatIndex(i);
    w->SetBaseFileName(Base());
    return w;
  }

  // A source of n samples of the type (Int16 0x800 or Float32 0x40000), range chosen so
  // integer codes pass unchanged.
  ComPtr<TBufferSource> Source(uint32_t type = 0x800, int64_t n = 10, double fs = 1000) {
    ComPtr<TBufferSource> s =
        made(type == 0x800 ? BufferSource(std::vector<int16_t>(size_t(n)), type, -32768, 32767, fs)
                           : BufferSource(std::vector<float>(size_t(n)), type, -1e9, 1e9, fs));
    s->SetResolution(16);
    return s;
  }

  // The next data set of the source: n samples counting on from counter.
  static void Fill(TBufferSource* s, int64_t n, int64_t& counter) {
    const int32_t size = s->GetDataTypeSI() == 0x800 ? 2 : 4;
    s->bytes.assign(size_t(n * size), 0);
    for (int64_t i = 0; i < n; ++i, ++counter) {
      if (size == 2) {
        const int16_t v = int16_t(counter);
        std::memcpy(s->bytes.data() + i * 2, &v, 2);
      } else {
        const float v = float(counter);
        std::memcpy(s->bytes.data() + i * 4, &v, 4);
      }
    }
    s->SetDataSize(n);
  }

  static void Deliver(TBufferSource* s, uint32_t changes) { s->Changed(changes); }
  static constexpr uint32_t kRecord = change::NewData | change::FinalPart;
  static constexpr uint32_t kFirstBlock = change::NewData;
  static constexpr uint32_t kNextBlock = change::NewData | change::ContinuationPart;
  static constexpr uint32_t kLastBlock = change::NewData | change::ContinuationPart | change::FinalPart;

  void ProcessMessages() { QCoreApplication::sendPostedEvents(); }

  SaveTarget target;
  THideAtEnd made;
  QStringList messages;

 private:
  TStreamFileFactory savedFactory_;
  std::function<void(TSinkDiskWriter*)> savedModal_;
  std::function<QObject*(TSinkDiskWriter*)> savedModeless_;
};
