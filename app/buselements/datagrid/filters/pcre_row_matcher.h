#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A regular expression as the grid's filter matches it: PCRE2 on UTF-16 texts, without regard
// to case, anywhere in the text, never by an empty match, and within a match and a depth
// limit, so that no pattern over a long cell can stall the program.

#include <QString>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;

class TPcreRowMatcher {
 public:
  static constexpr uint32_t kMatchLimit = 10'000'000;
  static constexpr uint32_t kDepthLimit = 10'000;

  enum TResult { rmNoMatch, rmMatch, rmLimitHit };

  TPcreRowMatcher();
  ~TPcreRowMatcher();
  TPcreRowMatcher(const TPcreRowMatcher&) = delete;
  TPcreRowMatcher& operator=(const TPcreRowMatcher&) = delete;

  // Empty on success; else the compiler's message with the offset of the fault.
  QString Compile(const QString& pattern);
  bool IsCompiled() const { return FCode != nullptr; }
  void Clear();
  TResult Match(const QString& text) const;

 private:
  pcre2_real_code_16* FCode = nullptr;
  pcre2_real_match_data_16* FMatchData = nullptr;
  pcre2_real_match_context_16* FContext = nullptr;
};
