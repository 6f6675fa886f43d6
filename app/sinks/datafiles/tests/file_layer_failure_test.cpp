// SPDX-License-Identifier: GPL-3.0-or-later
// A medium that refuses writes: a child process with a file-size limit below the file saves
// over an existing file. The save must fail visibly, naming the file and the system's reason,
// and leave the old file and no other file.

#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum ChildResult { kReturnedFalse = 10, kRaised = 11, kReportedSuccess = 12, kRaisedNamingFileAndReason = 13 };

// The exit code of the save run in a child whose files may not grow beyond limit bytes.
int SaveInLimitedChild(const QString& fileName, uint32_t fileTypeID, rlim_t limit) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    std::vector<double> values(20000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::sin(double(i)) * 0.9;
    const auto a = BufferSource<double>(values, dtFloat64);
    const auto b = BufferSource<double>(values, dtFloat64);
    a->SetResolution(16);
    b->SetResolution(16);
    int code = kReportedSuccess;
    try {
      if (!DataFileFormats().SaveObjectData(ListOf(a, b), fileName, fileTypeID, QString())) code = kReturnedFalse;
    } catch (const std::exception& e) {
      const std::string text = e.what();
      const bool named = text.find(fileName.toStdString()) != std::string::npos &&
                         text.find(std::strerror(EFBIG)) != std::string::npos;
      code = named ? kRaisedNamingFileAndReason : kRaised;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLayer, AWriteTheMediumRefusesKeepsTheOldFile) {
  RegisterDataFileFormats();
  SaveTarget target;
  for (const auto& [id, name] : std::vector<std::pair<uint32_t, QString>>{
           {1, "d.mat"}, {2, "d.wav"}, {3, "d.bin"}, {4, "d.csv"}, {5, "d.json"}}) {
    {
      QFile old(target.Path(name));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    const int result = SaveInLimitedChild(target.Path(name), id, 4096);
    EXPECT_EQ(result, kRaisedNamingFileAndReason) << name.toStdString();
    EXPECT_EQ(target.Read(name), QByteArray("old contents")) << name.toStdString();
    EXPECT_EQ(target.Entries(), QStringList{name}) << name.toStdString();
    QFile::remove(target.Path(name));
  }
}

}  // namespace
