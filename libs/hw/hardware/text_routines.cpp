/*
 * Joins, strips, trims and splits byte strings through a few shared cores: the join and split
 * templates, and the trimLeft and trimRight forms that take a set. The single-character overloads
 * wrap their argument in a one-byte view and call the same cores. Trims and view-returning splits
 * give views into the caller's buffer, which must outlive them; the copying forms have no such
 * tie.
 */
#include "text_routines.h"

namespace korvex::hw {

namespace {

// A template so that a char and a string_view separator share one loop. No parts give an empty
// string.
template <typename Separator>
std::string join(const std::vector<std::string>& parts, const Separator& separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

// Piece chooses between views into text and owned copies. Each byte of separators splits on its
// own, so "a,;b" with ",;" gives "a", "" and "b"; empty text gives one empty piece.
template <typename Piece>
std::vector<Piece> split(std::string_view text, std::string_view separators) {
  std::vector<Piece> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find_first_of(separators, start);
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    // After a separator at the very end, start equals text.size(), which substr still accepts,
    // giving the last empty piece.
    start = at + 1;
  }
}

}  // namespace

std::string joinText(const std::vector<std::string>& parts, char separator) { return join(parts, separator); }
std::string joinText(const std::vector<std::string>& parts, std::string_view separator) {
  return join(parts, separator);
}

std::string& removePrefix(std::string& text, std::string_view prefix) {
  if (std::string_view(text).starts_with(prefix)) text.erase(0, prefix.size());
  return text;
}

std::string removePrefix(std::string_view text, std::string_view prefix) {
  std::string copy(text);
  // copy is a non-const string, so this picks the in-place overload instead of calling itself.
  return removePrefix(copy, prefix);
}

std::string& removeSuffix(std::string& text, std::string_view suffix) {
  if (std::string_view(text).ends_with(suffix)) text.erase(text.size() - suffix.size());
  return text;
}

std::string removeSuffix(std::string_view text, std::string_view suffix) {
  std::string copy(text);
  return removeSuffix(copy, suffix);
}

std::string_view trimLeft(std::string_view text, std::string_view set) {
  const size_t first = text.find_first_not_of(set);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimRight(std::string_view text, std::string_view set) {
  const size_t last = text.find_last_not_of(set);
  // last is an index, so the length is one more: "ab " has last = 1 and keeps 2 bytes.
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text, std::string_view set) { return trimLeft(trimRight(text, set), set); }
// c lives only for this call, which is enough, because the result views text and not c.
std::string_view trimLeft(std::string_view text, char c) { return trimLeft(text, std::string_view(&c, 1)); }
std::string_view trimRight(std::string_view text, char c) { return trimRight(text, std::string_view(&c, 1)); }
std::string_view trim(std::string_view text, char c) { return trim(text, std::string_view(&c, 1)); }

std::string& trimLeftInPlace(std::string& text, std::string_view set) {
  // The trimmed view points into text itself, so it is copied to a new string before text is
  // overwritten.
  return text = std::string(trimLeft(text, set));
}
std::string& trimRightInPlace(std::string& text, std::string_view set) {
  return text = std::string(trimRight(text, set));
}
std::string& trimInPlace(std::string& text, std::string_view set) { return text = std::string(trim(text, set)); }
std::string& trimLeftInPlace(std::string& text, char c) { return trimLeftInPlace(text, std::string_view(&c, 1)); }
std::string& trimRightInPlace(std::string& text, char c) { return trimRightInPlace(text, std::string_view(&c, 1)); }
std::string& trimInPlace(std::string& text, char c) { return trimInPlace(text, std::string_view(&c, 1)); }

std::vector<std::string_view> splitText(std::string_view text, char separator) {
  return split<std::string_view>(text, std::string_view(&separator, 1));
}
std::vector<std::string_view> splitTextAny(std::string_view text, std::string_view separators) {
  return split<std::string_view>(text, separators);
}
std::vector<std::string> splitTextCopy(std::string_view text, char separator) {
  return split<std::string>(text, std::string_view(&separator, 1));
}
std::vector<std::string> splitTextAnyCopy(std::string_view text, std::string_view separators) {
  return split<std::string>(text, separators);
}

}  // namespace korvex::hw
