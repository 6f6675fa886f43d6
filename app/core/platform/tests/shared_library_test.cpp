/*
 * Checks that a shared library is opened at its first Load, set up once by a resolver callback,
 * and can be pointed at another file name. The resolver decides whether a load counts as
 * successful, so the tests count its calls or let it fail.
 */
#include "core/platform/shared_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The C library is in every process; its strlen stands for any function a caller takes.
constexpr const char* kPresentLibrary = "libc.so.6";
constexpr const char* kMissingLibrary = "libkorvex-absent.so.7";

using TStrlen = size_t (*)(const char*);

}  // namespace

TEST(SharedLibrary, OpensAtTheFirstUseOrSaysWhichLibraryCouldNotBeLoaded) {
  struct Case {
    const char* file;
    const char* symbol;
    bool loads;
    const char* error;
  };
  // The last case opens an existing file but asks for a symbol it lacks; the caller gets the same
  // message as for a missing file.
  const Case cases[] = {
      {kPresentLibrary, "strlen", true, ""},
      {kMissingLibrary, "strlen", false, "\"libkorvex-absent.so.7\" could not be loaded"},
      {kPresentLibrary, "korvex_absent_function", false, "\"libc.so.6\" could not be loaded"},
  };
  for (const Case& c : cases) {
    TStrlen function = nullptr;
    int resolves = 0;
    TSharedLibrary library(c.file, [&](const TSharedLibrary& l) {
      ++resolves;
      return l.Resolve(c.symbol, function);
    });
    EXPECT_EQ(resolves, 0) << c.file << " is opened before its first use";
    QString error;
    EXPECT_EQ(library.Load(error), c.loads) << c.file << " " << c.symbol;
    EXPECT_EQ(error.toStdString(), c.error) << c.file << " " << c.symbol;
    if (c.loads) {
      // Called only for a successful case, since function stays null when nothing was resolved.
      EXPECT_EQ(function("four"), 4U);
    }
  }
}

TEST(SharedLibrary, ThreadsThatAskTogetherSetItUpOnce) {
  std::atomic<int> resolves{0};
  TSharedLibrary library(kPresentLibrary, [&](const TSharedLibrary&) {
    // The resolver adds to the count at each run, so eight callers that all succeed with a count
    // of 1 must have shared one setup.
    ++resolves;
    return true;
  });
  constexpr int kThreads = 8;
  std::atomic<int> loaded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      QString error;
      if (library.Load(error)) ++loaded;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(loaded, kThreads);
  EXPECT_EQ(resolves, 1);
}

TEST(SharedLibrary, AnotherFileNameTakesEffectAtTheNextLoadAndAFailureIsTriedAgain) {
  TSharedLibrary library(kPresentLibrary, [](const TSharedLibrary&) { return true; });
  QString error;
  ASSERT_TRUE(library.Load(error));
  // The old name comes back, so a caller can restore it later.
  EXPECT_EQ(library.ReplaceFileName(kMissingLibrary), kPresentLibrary);
  EXPECT_FALSE(library.Load(error));
  EXPECT_EQ(error, QStringLiteral("\"libkorvex-absent.so.7\" could not be loaded"));
  EXPECT_EQ(library.ReplaceFileName(kPresentLibrary), kMissingLibrary);
  // Emptied so that the last check shows the successful load writes no error text.
  error.clear();
  EXPECT_TRUE(library.Load(error));
  EXPECT_TRUE(error.isEmpty());
}
