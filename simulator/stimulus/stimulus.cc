#include "simulator/stimulus/stimulus.h"

#include <sstream>
#include <string_view>

namespace {

struct Unit {
  const char* Suffix;
  uint32_t Ms;
};
constexpr Unit kUnits[] = {{"ms", 1}, {"min", 60000}, {"s", 1000}, {"h", 3600000}};

std::optional<uint32_t> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char ch : digits) {
    int d = -1;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::string StripComment(const std::string& line) {
  std::string text = line;
  for (const char* mark : {" #", " '", "\t#", "\t'"}) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.resize(at);
  }
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos || text[first] == '#' || text[first] == '\'') return {};
  return text;
}

class LineParser {
 public:
  LineParser(Stimulus& s, const OperandResolver& resolve, std::string* errors)
      : S(s), Resolve(resolve), Errors(errors) {}

  void Parse(const std::string& text, int line) {
    Line = line;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return;
    const std::string& verb = words[0];
    if (verb == "at") return At(words);
    if (verb == "every") return Every(words);
    if (verb == "force") return Assignments(words, 1, &S.Forces);
    if (verb == "watch") return Watch(words);
    if (verb == "end") return End(words);
    Error("unknown statement '" + ShownText(verb) + "': use at, every, force, watch or end");
  }

 private:
  void Error(const std::string& text) {
    *Errors += S.File + ":" + std::to_string(Line) + ": error: " + text + "\n";
  }

  std::optional<uint32_t> Time(const std::string& word) {
    std::optional<uint32_t> ms = ParseTime(word);
    if (!ms) Error("not a time: '" + ShownText(word) + "' (use e.g. 250ms, 1s, 2min)");
    else if (*ms > S.LastMs) S.LastMs = *ms;
    return ms;
  }

  void Assignments(const std::vector<std::string>& words, size_t from, std::vector<Assignment>* into) {
    if (from >= words.size()) return Error("missing NAME=VALUE");
    for (size_t i = from; i < words.size(); ++i) {
      std::string error;
      std::optional<Assignment> a = ParseAssignment(words[i], Resolve, &error);
      if (!a) return Error(error);
      into->push_back(*a);
    }
  }

  void At(const std::vector<std::string>& words) {
    if (words.size() < 3) return Error("use: at TIME NAME=VALUE ... or at TIME expect NAME=VALUE ...");
    std::optional<uint32_t> ms = Time(words[1]);
    if (!ms) return;
    if (*ms < LastAt)
      return Error("time goes backwards: " + ShownText(words[1]) + " after " + std::to_string(LastAt) +
                   " ms");
    LastAt = *ms;
    if (words[2] == "expect") {
      std::vector<Assignment> wanted;
      Assignments(words, 3, &wanted);
      for (const Assignment& a : wanted) S.Expects.push_back({*ms, a, Line});
      return;
    }
    Stimulus::At at{*ms, {}};
    Assignments(words, 2, &at.Set);
    if (!S.At_.empty() && S.At_.back().Ms == *ms) {
      S.At_.back().Set.insert(S.At_.back().Set.end(), at.Set.begin(), at.Set.end());
    } else {
      S.At_.push_back(at);
    }
  }

  // every PERIOD NAME=VALUE ... for DURATION [from TIME]
  void Every(const std::vector<std::string>& words) {
    size_t for_at = 0;
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "for") for_at = i;
    }
    if (words.size() < 5 || for_at < 3 || for_at + 2 > words.size()) {
      return Error("use: every PERIOD NAME=VALUE for DURATION [from TIME]");
    }
    Stimulus::Every every;
    every.Line = Line;
    std::optional<uint32_t> period = Time(words[1]);
    std::optional<uint32_t> duration = Time(words[for_at + 1]);
    if (!period || !duration) return;
    if (for_at + 2 < words.size()) {
      if (words[for_at + 2] != "from" || for_at + 4 != words.size()) {
        return Error("use: every PERIOD NAME=VALUE for DURATION [from TIME]");
      }
      std::optional<uint32_t> from = Time(words[for_at + 3]);
      if (!from) return;
      every.FromMs = *from;
    }
    if (*duration == 0 || *duration >= *period) return Error("the duration must be shorter than the period");
    every.PeriodMs = *period;
    every.ForMs = *duration;
    std::vector<std::string> assignments(words.begin(), words.begin() + static_cast<long>(for_at));
    Assignments(assignments, 2, &every.Set);
    S.Every_.push_back(every);
  }

  void Watch(const std::vector<std::string>& words) {
    if (words.size() < 2) return Error("use: watch NAME ...");
    for (size_t i = 1; i < words.size(); ++i) {
      std::string error;
      std::optional<OperandRef> ref = Resolve(words[i], &error);
      if (!ref) return Error(error);
      S.Watch.push_back(*ref);
    }
  }

  void End(const std::vector<std::string>& words) {
    if (words.size() != 2) return Error("use: end TIME");
    std::optional<uint32_t> ms = Time(words[1]);
    if (!ms) return;
    if (*ms == 0) return Error("a run lasts longer than 0 ms");
    S.EndMs = *ms;
  }

  Stimulus& S;
  const OperandResolver& Resolve;
  std::string* Errors;
  int Line = 0;
  uint32_t LastAt = 0;
};

}  // namespace

std::optional<uint32_t> ParseTime(const std::string& word) {
  for (const Unit& unit : kUnits) {
    const std::string suffix = unit.Suffix;
    if (word.size() <= suffix.size() || word.compare(word.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string number = word.substr(0, word.size() - suffix.size());
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::optional<uint32_t> n = ParseNumber(number);
    if (!n || static_cast<uint64_t>(*n) * unit.Ms > 0xFFFFFFFFu) return std::nullopt;
    return *n * unit.Ms;
  }
  return std::nullopt;
}

std::optional<Assignment> ParseAssignment(const std::string& word, const OperandResolver& resolve,
                                          std::string* error) {
  const size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = "expected NAME=VALUE, got '" + ShownText(word) + "'";
    return std::nullopt;
  }
  std::optional<OperandRef> ref = resolve(word.substr(0, eq), error);
  if (!ref) return std::nullopt;
  std::optional<uint32_t> value = ParseNumber(word.substr(eq + 1));
  if (!value || *value > ref->Max()) {
    *error = "value of " + ref->Name + " must be 0 to " + std::to_string(ref->Max()) + ": '" +
             ShownText(word.substr(eq + 1)) + "'";
    return std::nullopt;
  }
  return Assignment{*ref, *value};
}

Stimulus ParseStimulus(const std::string& text, const std::string& file, const OperandResolver& resolve,
                       std::string* errors) {
  Stimulus s;
  s.File = file;
  LineParser parser(s, resolve, errors);
  // Editors on Windows begin a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  int line = 0;
  for (std::string row; std::getline(in, row);) parser.Parse(StripComment(row), ++line);
  return s;
}
