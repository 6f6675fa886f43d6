/*
 * Compiles one pattern at a time and tests texts against it, sorting PCRE2's return codes into
 * match, no match and limit hit. The limits sit in a match context that outlives each pattern,
 * while Clear frees the code and match data before every Compile.
 */
#include "buselements/datagrid/filters/pcre_row_matcher.h"

// Must precede the include: it maps the unsuffixed pcre2 names to their 16-bit versions, which fit
// QString's code units.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

TPcreRowMatcher::TPcreRowMatcher() {
  FContext = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(FContext, kMatchLimit);
  pcre2_set_depth_limit(FContext, kDepthLimit);
}

TPcreRowMatcher::~TPcreRowMatcher() {
  Clear();
  pcre2_match_context_free(FContext);
}

void TPcreRowMatcher::Clear() {
  pcre2_match_data_free(FMatchData);
  pcre2_code_free(FCode);
  FMatchData = nullptr;
  FCode = nullptr;
}

QString TPcreRowMatcher::Compile(const QString& pattern) {
  Clear();
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                        PCRE2_CASELESS | PCRE2_UTF, &errorCode, &errorOffset, nullptr);
  // FCode stays null after a failure, so IsCompiled is false and Match returns rmNoMatch.
  if (FCode == nullptr) {
    PCRE2_UCHAR message[256];
    const int length = pcre2_get_error_message(errorCode, message, sizeof message / sizeof message[0]);
    return QStringLiteral("%1 (%2)")
        .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message), length > 0 ? length : 0))
        .arg(errorOffset);
  }
  // The compiled machine code honours the match limit as the interpreter does.
  pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE);
  FMatchData = pcre2_match_data_create_from_pattern(FCode, nullptr);
  return {};
}

TPcreRowMatcher::TResult TPcreRowMatcher::Match(const QString& text) const {
  if (FCode == nullptr) return rmNoMatch;
  // An empty match does not count: "x*" finds nothing in "abc", though it could match emptily at
  // the start.
  const int rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(text.size()), 0,
                             PCRE2_NOTEMPTY, FMatchData, FContext);
  if (rc >= 0) return rmMatch;
  if (rc == PCRE2_ERROR_NOMATCH) return rmNoMatch;
  // Limits, and texts that are no valid UTF-16 (a lone surrogate): no verdict.
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_JIT_STACKLIMIT)
    return rmLimitHit;
  return rmNoMatch;
}
