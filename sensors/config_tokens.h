// The blank-separated tokens of the van's text configuration files
// ("options.set", "Dunmark.cfg", "Feldspur.cfg"), read positionally the way
// a chain of scanf conversions reads them: a number that does not convert
// is left in place (the field keeps its value), a word always takes a token.
#pragma once

#include "platform/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kv::sensors {

class ConfigTokens {
 public:
  explicit ConfigTokens(std::string text) : text_(std::move(text)) {}

  bool Word(std::string& out) {
    std::string_view t = Peek();
    if (t.empty()) return false;
    out.assign(t.substr(0, 255));
    Take();
    return true;
  }
  void SkipWords(int n) {
    std::string w;
    for (int i = 0; i < n; ++i) Word(w);
  }
  bool Int(int32_t& out) {
    std::string_view t = Peek();
    int32_t v;
    if (t.empty() || !TryParseInt32(t, v)) return false;
    out = v;
    Take();
    return true;
  }
  bool Real(double& out) {
    std::string_view t = Peek();
    double v;
    if (t.empty() || !TryParseDouble(t, v)) return false;
    out = v;
    Take();
    return true;
  }
  void SkipInts(int n) {
    int32_t v;
    for (int i = 0; i < n; ++i) Int(v);
  }
  void SkipReals(int n) {
    double v;
    for (int i = 0; i < n; ++i) Real(v);
  }
  // A word and an integer: the integer is taken only when the word is the
  // key (any case); otherwise the field keeps def and the integer is dropped.
  void KeyedInt(std::string_view key, int32_t& field, int32_t def) {
    field = def;
    std::string w;
    Word(w);
    int32_t v = def;
    bool got = Int(v);
    if (got && EqualsIgnoreCaseAscii(w, key)) field = v;
  }

 private:
  std::string_view Peek() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    size_t end = pos_;
    while (end < text_.size() && !IsBlank(text_[end])) ++end;
    end_ = end;
    return std::string_view(text_).substr(pos_, end - pos_);
  }
  void Take() { pos_ = end_; }
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

  std::string text_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

}  // namespace kv::sensors
