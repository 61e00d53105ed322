// Just enough JSON for the benchmark tools: Google Benchmark's result files and
// bench/baseline.json. Standard library only, so the comparison builds without Qt.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace benchjson {

// Reads a whole file into memory and parses it by recursive descent into a tree of values that
// callers walk through typed accessors. Parsing moves a single position forward through the text,
// and containers call back into the general value step for their members. Failure at any level is
// an empty optional passed straight up, so a caller gets a complete tree or nothing. The accessors
// answer a wrong type with nullptr instead of throwing.
struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;

// Containers sit behind shared_ptr because a Value cannot hold itself by value. Copying a Value
// therefore shares its array or object with the original. A default Value is JSON null.
struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      data;

  const Object* object() const {
    auto* p = std::get_if<std::shared_ptr<Object>>(&data);
    return p ? p->get() : nullptr;
  }
  const Array* array() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&data);
    return p ? p->get() : nullptr;
  }
  const std::string* string() const { return std::get_if<std::string>(&data); }
  const double* number() const { return std::get_if<double>(&data); }
  // The member of an object, or nullptr.
  const Value* at(const std::string& key) const {
    const Object* o = object();
    // Not an object and no such key both give nullptr, while a member that is JSON null gives a
    // valid pointer. Check the result before chaining another at().
    if (o == nullptr) return nullptr;
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
  }
};

// Holds a reference to the text, which must outlive the parser. The position only moves forward,
// so one parser serves one document() call.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  // The whole text as one value; nothing but white space may follow it.
  std::optional<Value> document() {
    std::optional<Value> v = value();
    skip();
    if (!v || pos_ != text_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }
  // White space is consumed even when the character does not match.
  bool eat(char c) {
    skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool word(const char* w) {
    const std::string s(w);
    // Compares a prefix only: "truex" matches here with one letter left over, which document()
    // then rejects.
    if (text_.compare(pos_, s.size(), s) != 0) return false;
    pos_ += s.size();
    return true;
  }

  std::optional<Value> value() {
    // Bounds the recursion: 64 nested arrays parse, a 65th level fails.
    if (++depth_ > 64) return std::nullopt;
    std::optional<Value> v = valueInner();
    --depth_;
    return v;
  }

  std::optional<Value> valueInner() {
    skip();
    if (pos_ >= text_.size()) return std::nullopt;
    const char c = text_[pos_];
    if (c == '{') return objectValue();
    if (c == '[') return arrayValue();
    if (c == '"') {
      auto s = stringValue();
      if (!s) return std::nullopt;
      return Value{*s};
    }
    if (word("true")) return Value{true};
    if (word("false")) return Value{false};
    if (word("null")) return Value{nullptr};
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    // No characters taken means no number. This also rejects a trailing comma, as in [1,], where
    // the text left is "]".
    if (end == begin) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    return Value{d};
  }

  std::optional<Value> objectValue() {
    ++pos_;
    // A repeated key keeps its last value.
    auto object = std::make_shared<Object>();
    if (eat('}')) return Value{object};
    do {
      skip();
      auto key = stringValue();
      if (!key || !eat(':')) return std::nullopt;
      auto v = value();
      if (!v) return std::nullopt;
      (*object)[*key] = std::move(*v);
    } while (eat(','));
    if (!eat('}')) return std::nullopt;
    return Value{object};
  }

  std::optional<Value> arrayValue() {
    ++pos_;
    auto array = std::make_shared<Array>();
    if (eat(']')) return Value{array};
    do {
      auto v = value();
      if (!v) return std::nullopt;
      array->push_back(std::move(*v));
    } while (eat(','));
    if (!eat(']')) return std::nullopt;
    return Value{array};
  }

  // Escapes other than \uXXXX are kept as their letter; names here are plain ASCII.
  std::optional<std::string> stringValue() {
    if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\') {
        if (pos_ >= text_.size()) return std::nullopt;
        // Taking the escaped character here keeps \" from ending the string.
        c = text_[pos_++];
        if (c == 'u') {
          if (pos_ + 4 > text_.size()) return std::nullopt;
          pos_ += 4;
          c = '?';
        } else if (c == 'n') {
          c = '\n';
        } else if (c == 't') {
          c = '\t';
        }
      }
      out += c;
    }
    // The text ran out before the closing quote.
    if (pos_ >= text_.size()) return std::nullopt;
    ++pos_;
    return out;
  }

  const std::string& text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// The file's JSON, or nothing when it cannot be read, is empty or is not JSON.
inline std::optional<Value> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  // Must stay alive while the parser runs; the returned tree owns copies of its strings.
  const std::string all = text.str();
  if (all.empty()) return std::nullopt;
  return Parser(all).document();
}

}  // namespace benchjson
