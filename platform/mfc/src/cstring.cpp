/*
 * Implements CStringW on a std::u16string text_, where a null LPCWSTR counts as empty through
 * view_of. GetBuffer and GetBufferSetLength expose text_'s storage for direct writes, and
 * ReleaseBuffer then sets the real length. Comparisons are reduced to -1, 0 or 1. Upper-casing
 * uses plat::to_upper, and lower-casing goes through fold_lower one character at a time.
 */
#include <algorithm>

#include "afx.h"
#include "plat/utf16.h"

namespace {

std::u16string_view view_of(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Whitespace is the space plus tab through carriage return.
bool is_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

char16_t fold_lower(char16_t c) {
  // Lower-casing through the platform's upper-case folding table: a character
  // is lowered when it is the upper-case form of the next code point, or of
  // the one 32 (Latin-1, Cyrillic, Greek) or 80 (Cyrillic Ie...) above.
  for (int delta : {32, 1, 80}) {
    const char16_t candidate = static_cast<char16_t>(c + delta);
    // Example: 'A' + 32 is 'a', and fold_upper('a') == 'A' == fold_upper('A'), so 'a' is returned.
    // For 'a' itself, fold_upper('a') is not 'a', so it stays unchanged.
    if (candidate != c && plat::fold_upper(candidate) == c && plat::fold_upper(c) == c) return candidate;
  }
  return c;
}

}  // namespace

LPWSTR CStringW::GetBuffer(int min_length) {
  const std::size_t wanted = min_length > 0 ? static_cast<std::size_t>(min_length) : 0;
  // The buffer only grows, padded with NULs; a smaller or negative request leaves the length as it
  // is.
  if (text_.size() < wanted) text_.resize(wanted, u'\0');
  return text_.data();
}

LPWSTR CStringW::GetBufferSetLength(int length) {
  // Unlike GetBuffer, this sets the exact length, cutting or zero-padding.
  text_.resize(length > 0 ? static_cast<std::size_t>(length) : 0, u'\0');
  return text_.data();
}

void CStringW::ReleaseBuffer(int new_length) {
  if (new_length < 0) {
    // A negative length means the text ends at the first NUL: "ab\0\0" becomes "ab". A length
    // beyond the current size is ignored.
    const auto end = std::find(text_.begin(), text_.end(), u'\0');
    text_.erase(end, text_.end());
  } else if (static_cast<std::size_t>(new_length) <= text_.size()) {
    text_.resize(static_cast<std::size_t>(new_length));
  }
}

int CStringW::Compare(LPCWSTR other) const {
  const int r = std::u16string_view(text_).compare(view_of(other));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CStringW::CompareNoCase(LPCWSTR other) const {
  const int r = plat::compare_ignore_case(text_, view_of(other));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

CStringW CStringW::Left(int count) const {
  if (count <= 0) return CStringW();
  // substr clamps, so Left(10) of "abc" is "abc".
  return CStringW(std::u16string_view(text_).substr(0, static_cast<std::size_t>(count)));
}

CStringW CStringW::Right(int count) const {
  if (count <= 0) return CStringW();
  const std::size_t n = std::min(text_.size(), static_cast<std::size_t>(count));
  // Right(2) of "hello" gives n=2 and substr(3), which is "lo".
  return CStringW(std::u16string_view(text_).substr(text_.size() - n));
}

CStringW CStringW::Mid(int first) const { return Mid(first, GetLength()); }

CStringW CStringW::Mid(int first, int count) const {
  if (first < 0) first = 0;
  // A negative start counts from 0, and a count past the end is clamped by substr.
  if (count <= 0 || static_cast<std::size_t>(first) >= text_.size()) return CStringW();
  return CStringW(std::u16string_view(text_).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CStringW::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  const auto pos = text_.find(ch, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStringW::Find(LPCWSTR sub, int start) const {
  if (start < 0 || sub == nullptr || static_cast<std::size_t>(start) > text_.size()) return -1;
  const auto pos = text_.find(sub, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStringW::ReverseFind(WCHAR ch) const {
  const auto pos = text_.rfind(ch);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStringW::Replace(LPCWSTR old_text, LPCWSTR new_text) {
  const std::u16string_view from = view_of(old_text);
  const std::u16string_view to = view_of(new_text);
  // An empty pattern changes nothing, since it would match at the same spot forever.
  if (from.empty()) return 0;
  int count = 0;
  std::u16string result;
  std::size_t pos = 0;
  for (;;) {
    const auto hit = text_.find(from, pos);
    if (hit == std::u16string::npos) break;
    result.append(text_, pos, hit - pos);
    result += to;
    // The search resumes after the match, so inserted text is never scanned again: replacing "aa"
    // with "a" in "aaaa" gives "aa" and returns 2.
    pos = hit + from.size();
    ++count;
  }
  result.append(text_, pos, std::u16string::npos);
  text_ = std::move(result);
  return count;
}

CStringW& CStringW::MakeUpper() {
  text_ = plat::to_upper(text_);
  return *this;
}

CStringW& CStringW::MakeLower() {
  for (auto& c : text_) c = fold_lower(c);
  return *this;
}

CStringW& CStringW::TrimLeft() {
  const auto first = std::find_if_not(text_.begin(), text_.end(), is_space);
  text_.erase(text_.begin(), first);
  return *this;
}

CStringW& CStringW::TrimRight() {
  while (!text_.empty() && is_space(text_.back())) text_.pop_back();
  return *this;
}

CStringW& CStringW::Trim() { return TrimRight().TrimLeft(); }
