// scenario  := line*                          lines end with \n; \r before it is a blank
// line      := blank* [step] blank* ['#' any*]  '#' starts a comment at the start of a word
// step      := time blank+ command (blank+ argument)*
// time      := H?H ':' MM ':' SS                hours 0-23, never before the previous step
//            | '+' digits ['.' digit{1,3}]      seconds after the previous step (100 days at most)
// argument  := name '=' value                   in the command's order, each at most once
//            | 'up' | 'down'                    lan only
// value     := ['+'|'-'] digits | CNR '/' MAC ['/adhoc'] | MAC | word | '"' (char | '\"' | '\\')* '"'
#include "scenario.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace zavosim {
namespace {

// Kind decides both how ParseValue reads a written value and which placeholder Usage and the
// messages show. kInt32 differs from kInt64 only in the range that from_chars accepts.
enum class Kind { kInt64, kInt32, kFlag, kAp, kMac, kText };

struct ArgSpec {
  const char* name;
  Kind kind;
  bool required;
  const char* defaultText;  // parsed like a written value; null for "none" (an absent ap)
};

// One entry per command. FindOp looks an entry up by its written name and SpecOf by its Op, both
// by a linear search of the same static table.
struct OpSpec {
  Op op;
  const char* name;
  std::vector<ArgSpec> args;  // in the order they must be written
};

// Every command, with its arguments in the order of the facade call's parameters.
const std::vector<OpSpec>& Ops() {
  // Built once, on first use. The order of args here is the order a scenario must write them in,
  // and a missing optional argument gets its defaultText parsed as if it had been written. lan's
  // up|down is not listed and is read apart in ParseScenario.
  static const std::vector<OpSpec> ops = {
      {Op::kWifi,
       "wifi",
       {{"rx", Kind::kInt64, false, "0"},
        {"tx", Kind::kInt64, false, "0"},
        {"cell-rx", Kind::kInt64, false, "0"},
        {"cell-tx", Kind::kInt64, false, "0"},
        {"mode", Kind::kFlag, false, "0"},
        {"connected", Kind::kFlag, false, "0"},
        {"ap", Kind::kAp, false, nullptr}}},
      {Op::kInternet,
       "internet",
       {{"rx", Kind::kInt64, false, "0"},
        {"tx", Kind::kInt64, false, "0"},
        {"ap", Kind::kAp, false, nullptr}}},
      {Op::kDisconnect,
       "disconnect",
       {{"rx", Kind::kInt64, false, "0"},
        {"tx", Kind::kInt64, false, "0"},
        {"cell-rx", Kind::kInt64, false, "0"},
        {"cell-tx", Kind::kInt64, false, "0"},
        {"ap", Kind::kAp, false, nullptr},
        {"shutdown", Kind::kFlag, false, "0"}}},
      {Op::kSyncTime, "sync-time", {{"offset", Kind::kInt64, false, "0"}}},
      {Op::kCnr, "cnr", {{"id", Kind::kInt64, true, nullptr}}},
      {Op::kCnu, "cnu", {{"id", Kind::kInt64, true, nullptr}}},
      {Op::kDevices, "devices", {{"count", Kind::kInt32, true, nullptr}}},
      {Op::kDeviceFilter, "device-filter", {{"mac", Kind::kMac, true, nullptr}}},
      {Op::kBandwidth, "bandwidth", {{"bps", Kind::kInt32, true, nullptr}}},
      {Op::kPremiumFailure,
       "premium-failure",
       {{"cnr", Kind::kInt64, true, nullptr},
        {"spot", Kind::kText, true, nullptr},
        {"reason", Kind::kInt32, false, "0"}}},
      {Op::kPremiumSuccess,
       "premium-success",
       {{"cnr", Kind::kInt64, true, nullptr}, {"spot", Kind::kText, true, nullptr}}},
      {Op::kLan, "lan", {}},
      {Op::kUpdate, "update", {}},
      {Op::kReport, "report", {}},
      {Op::kRestart, "restart", {}},
  };
  return ops;
}

const OpSpec* FindOp(std::string_view name) {
  for (const OpSpec& entry : Ops()) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// An Op not found in the table falls back to the first entry, wifi.
const OpSpec& SpecOf(Op op) {
  for (const OpSpec& entry : Ops()) {
    if (entry.op == op) return entry;
  }
  return Ops().front();
}

const char* KindText(Kind kind) {
  switch (kind) {
    case Kind::kInt64:
      return "N";
    case Kind::kInt32:
      return "N";
    case Kind::kFlag:
      return "0|1";
    case Kind::kAp:
      return "CNR/MAC[/adhoc]";
    case Kind::kMac:
      return "MAC";
    case Kind::kText:
      return "TEXT";
  }
  return "";
}

constexpr const char* kTimeExpected =
    "a time: HH:MM:SS of the simulated day, or +SECONDS after the previous step";
// A scenario is written by hand; this bounds what a wrong file can make zavo-sim hold.
constexpr size_t kMaxSteps = 100000;
// This bounds one relative step: +8640000 is accepted and +8640001 is not.
constexpr int64_t kMaxRelativeMs = int64_t{100} * 24 * 3600 * 1000;  // 100 days

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Accepts one leading '+' and otherwise only text that from_chars reads completely. "+5" gives 5
// and "-5" passes for signed types, but "5x", "+" and values outside T's range fail.
template <class T>
bool ParseInteger(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  if (first == text.data() + text.size()) return false;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// HH:MM:SS (hours 0-23) or +SECONDS[.mmm]; relative is set for the second form.
bool ParseTime(std::string_view text, int64_t& ms, bool& relative) {
  // The relative form allows at most ten whole-second digits, so seconds * 1000 stays far from
  // int64 overflow before the 100-day limit is tested.
  relative = !text.empty() && text[0] == '+';
  if (relative) {
    text.remove_prefix(1);
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    int64_t seconds = 0;
    if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos ||
        whole.size() > 10 || !ParseInteger(whole, seconds)) {
      return false;
    }
    int64_t millis = 0;
    if (dot != std::string_view::npos) {
      std::string fraction(text.substr(dot + 1));
      if (fraction.empty() || fraction.size() > 3 ||
          fraction.find_first_not_of("0123456789") != std::string::npos) {
        return false;
      }
      // The fraction is padded on the right, so "+1.5" means 1500 ms and "+1.05" means 1050 ms.
      fraction.resize(3, '0');
      millis = std::stoi(fraction);
    }
    ms = seconds * 1000 + millis;
    return ms <= kMaxRelativeMs;
  }
  // H:MM:SS or HH:MM:SS
  const size_t first = text.find(':');
  // first is the position of the first colon, which allows one or two hour digits. The rest must
  // be exactly ":MM:SS", so "7:30:00" has first 1 and size 7.
  if (first == std::string_view::npos || first < 1 || first > 2) return false;
  if (text.size() != first + 6 || text[first + 3] != ':') return false;
  int parts[3];
  const std::string_view fields[3] = {text.substr(0, first), text.substr(first + 1, 2),
                                      text.substr(first + 4, 2)};
  for (int i = 0; i < 3; ++i) {
    // The explicit digit test rejects a sign that ParseInteger would take, as in "07:+0:00".
    if (fields[i].find_first_not_of("0123456789") != std::string_view::npos ||
        !ParseInteger(fields[i], parts[i])) {
      return false;
    }
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  // An absolute time is in ms since the simulated day's midnight; 07:30:00 is 27000000.
  ms = ((parts[0] * int64_t{60} + parts[1]) * 60 + parts[2]) * 1000;
  return true;
}

// Hours are not wrapped, so a time reached past midnight by relative steps shows as 25:00:00.
std::string ClockText(int64_t ms) {
  const int64_t seconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Splits a line into words at blanks outside double quotes; a '#' outside quotes that starts a
// word ends the line. Returns false for an unterminated quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
  // A '"' outside quotes opens quoting without ending the word, and the closing quote is kept, so
  // a="b c" stays one word for ParseText to unquote. Inside quotes, a backslash copies the next
  // character too, so \" does not close the quote.
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      word += c;
      if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    if (c == '#' && !inWord) break;
    if (c == '"') quoted = true;
    word += c;
    inWord = true;
  }
  if (quoted) return false;
  if (inWord) words.push_back(std::move(word));
  return true;
}

// A text value: as written, or between double quotes with \" and \\ inside.
bool ParseText(std::string_view raw, std::string& text) {
  // Unquoted text may not hold any '"'. Quoted text must end in '"' and is returned unescaped, so
  // the value "a \"b\"" gives the text a "b".
  text.clear();
  if (raw.empty()) return false;
  if (raw.front() != '"') {
    if (raw.find('"') != std::string_view::npos) return false;
    text = raw;
    return true;
  }
  if (raw.size() < 2 || raw.back() != '"') return false;
  for (size_t i = 1; i + 1 < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\') {
      // After a backslash only '"' or '\' may follow, and that escaped character may not be the
      // final closing quote.
      c = raw[++i];
      if (i + 1 >= raw.size() || (c != '"' && c != '\\')) return false;
    } else if (c == '"') {
      return false;
    }
    text += c;
  }
  return true;
}

// Fills value with the variant alternative that the step's reader expects: every integer kind,
// flags included, is stored as int64_t, and an ap as std::optional<AccessPoint>.
bool ParseValue(const ArgSpec& entry, std::string_view raw, ArgValue& value) {
  switch (entry.kind) {
    case Kind::kInt64: {
      int64_t n = 0;
      if (!ParseInteger(raw, n)) return false;
      value = n;
      return true;
    }
    case Kind::kInt32: {
      int32_t n = 0;
      if (!ParseInteger(raw, n)) return false;
      value = int64_t{n};
      return true;
    }
    case Kind::kFlag:
      if (raw != "0" && raw != "1") return false;
      // Only the exact words 0 and 1 pass; "01" and "true" fail.
      value = int64_t{raw == "1"};
      return true;
    case Kind::kAp: {
      AccessPoint ap;
      // Example: "4711/00-11-22-33-44-C5/adhoc" gives cnr 4711, that MAC and adHoc set. Any suffix
      // other than "adhoc" fails.
      const size_t slash = raw.find('/');
      if (slash == std::string_view::npos || !ParseInteger(raw.substr(0, slash), ap.cnr)) {
        return false;
      }
      std::string_view rest = raw.substr(slash + 1);
      const size_t second = rest.find('/');
      if (second != std::string_view::npos) {
        if (rest.substr(second + 1) != "adhoc") return false;
        ap.adHoc = true;
        rest = rest.substr(0, second);
      }
      if (!ParseMac(rest, ap.mac)) return false;
      value = std::optional<AccessPoint>(ap);
      return true;
    }
    case Kind::kMac: {
      Mac mac{};
      if (!ParseMac(raw, mac)) return false;
      value = mac;
      return true;
    }
    case Kind::kText: {
      std::string text;
      if (!ParseText(raw, text)) return false;
      value = std::move(text);
      return true;
    }
  }
  return false;
}

std::string ValueExpected(const ArgSpec& entry) {
  switch (entry.kind) {
    case Kind::kInt64:
      return std::string(entry.name) + "=N, a whole number (64 bits)";
    case Kind::kInt32:
      return std::string(entry.name) + "=N, a whole number (32 bits)";
    case Kind::kFlag:
      return std::string(entry.name) + "=0 or " + entry.name + "=1";
    case Kind::kAp:
      return std::string(entry.name) +
             "=CNR/MAC or CNR/MAC/adhoc, such as 4711/00-11-22-33-44-C5";
    case Kind::kMac:
      return std::string(entry.name) + "=MAC, six hex pairs such as 00-11-22-33-44-C5";
    case Kind::kText:
      return std::string(entry.name) + "=TEXT, one word or \"quoted text\"";
  }
  return "";
}

// Lists every command in table order, for the message of a line whose command is missing or
// unknown.
std::string CommandList() {
  std::string list;
  for (const OpSpec& entry : Ops()) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return "a command: " + list;
}

// The arguments of a facade call: name=value words in the entry's order, each at most once.
void ParseArgs(const OpSpec& entry, const std::vector<std::string>& words, int lineNo,
               const std::string& line, Step& step) {
  size_t next = 0;  // index of the first entry an argument may still name
  // words[0] is the time and words[1] the command, so arguments start at index 2. Each name is
  // searched for only from next on, which rejects both a repeat and a name written out of order:
  // after mode=1, a later rx= is not found.
  for (size_t w = 2; w < words.size(); ++w) {
    const std::string& word = words[w];
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    size_t index = next;
    while (index < entry.args.size() && name != entry.args[index].name) ++index;
    // A word without '=', or with a name not found from next on, fails. known only picks the
    // message: it tells whether the name exists but came too late or twice.
    if (eq == std::string::npos || index == entry.args.size()) {
      bool known = false;
      for (const ArgSpec& arg : entry.args) known = known || name == arg.name;
      if (entry.args.empty()) {
        throw ScenarioError(lineNo, line, std::string("nothing after ") + entry.name);
      }
      throw ScenarioError(lineNo, line,
                          std::string(known ? "its arguments in this order, each once: "
                                            : "arguments of ") +
                              Usage(entry.op));
    }
    ArgValue value;
    if (!ParseValue(entry.args[index], std::string_view(word).substr(eq + 1), value)) {
      throw ScenarioError(lineNo, line, ValueExpected(entry.args[index]));
    }
    step.args[name] = std::move(value);
    next = index + 1;
  }
  // Then come the arguments not written: a required one fails, an absent ap becomes an empty
  // optional, and any other takes its default. After this, step.args holds one entry for each
  // argument of the command.
  for (const ArgSpec& arg : entry.args) {
    if (step.args.count(arg.name)) continue;
    if (arg.required) {
      throw ScenarioError(lineNo, line, std::string("an argument ") + arg.name + "=" +
                                            KindText(arg.kind) + ": " + Usage(entry.op));
    }
    if (arg.kind == Kind::kAp) {
      step.args[arg.name] = std::optional<AccessPoint>();
    } else {
      ParseValue(arg, arg.defaultText, step.args[arg.name]);
    }
  }
}

}  // namespace

ScenarioError::ScenarioError(int line, std::string text, std::string expected)
    : std::runtime_error("line " + std::to_string(line) + ": " + text + ": expected " + expected),
      mLine(line),
      mText(std::move(text)),
      mExpected(std::move(expected)) {}

const char* OpName(Op op) { return SpecOf(op).name; }

// Example: Usage(Op::kPremiumFailure) gives "premium-failure cnr=N spot=TEXT [reason=N]", and lan
// gives "lan up|down".
std::string Usage(Op op) {
  const OpSpec& entry = SpecOf(op);
  std::string usage = entry.name;
  if (op == Op::kLan) usage += " up|down";
  for (const ArgSpec& arg : entry.args) {
    usage += " ";
    if (!arg.required) usage += "[";
    usage += std::string(arg.name) + "=" + KindText(arg.kind);
    if (!arg.required) usage += "]";
  }
  return usage;
}

// Needs exactly 17 characters: six hex pairs in either case, with '-' or ':' between them, and
// mixed separators are allowed. The hex test before from_chars means its result need not be
// checked.
bool ParseMac(std::string_view text, Mac& mac) {
  if (text.size() != 17) return false;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      const char separator = text[i * 3 - 1];
      if (separator != '-' && separator != ':') return false;
    }
    const std::string_view pair = text.substr(i * 3, 2);
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return false;
    unsigned byte = 0;
    std::from_chars(pair.data(), pair.data() + 2, byte, 16);
    mac[i] = static_cast<uint8_t>(byte);
  }
  return true;
}

// Reads the text line by line, checking each step's time and command as it goes, and tracks the
// state of each part: a restart begins a new part, the first wifi of a part starts the facade, and
// an update must be followed by a start. The first error throws a ScenarioError.
Scenario ParseScenario(std::string_view text) {
  Scenario scenario;
  int lineNo = 0;
  int64_t now = 0;
  bool anyTime = false;
  int part = 0;
  bool started = false;    // the current part has had its first wifi
  int updateLine = 0;      // an update whose start has not come yet
  std::string updateText;
  // This is true when the update came after the current part's first wifi; the update then needs a
  // restart before a wifi can count as its start.
  bool updateWaitsForRestart = false;
  int reports = 0;
  std::string lastLine;

  size_t position = 0;
  // Using <= reads text after the last newline too; a text ending in '\n' yields one empty last
  // line, which is skipped.
  while (position <= text.size()) {
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(position, end - position);
    position = end + 1;
    ++lineNo;

    std::vector<std::string> words;
    size_t first = 0;
    while (first < raw.size() && IsBlank(raw[first])) ++first;
    size_t last = raw.size();
    while (last > first && IsBlank(raw[last - 1])) --last;
    // Leading and trailing blanks are trimmed, so step.text and the error messages show the line
    // without them.
    const std::string line(raw.substr(first, last - first));
    if (!SplitWords(line, words)) {
      throw ScenarioError(lineNo, line, "a closing \" for the quoted text");
    }
    if (words.empty()) continue;
    // This is tested before the step is added, so at most kMaxSteps written steps are held; the
    // report appended at the end can add one more.
    if (scenario.steps.size() == kMaxSteps) {
      throw ScenarioError(lineNo, line, "at most " + std::to_string(kMaxSteps) + " steps");
    }

    Step step;
    step.line = lineNo;
    step.text = line;
    int64_t ms = 0;
    bool relative = false;
    if (!ParseTime(words[0], ms, relative)) throw ScenarioError(lineNo, line, kTimeExpected);
    if (relative) {
      // A relative step counts from the previous step's time: 23:59:00 then +120 gives 86460000
      // ms, past the end of the day. Only HH:MM:SS times face the check below.
      step.timeMs = now + ms;
    } else {
      // anyTime lets the first step be at any hour. Later absolute times may equal the previous
      // time but not go back before it.
      if (anyTime && ms < now) {
        throw ScenarioError(lineNo, line,
                            "a time not before the previous step's " + ClockText(now) +
                                " (write +SECONDS to go on past midnight)");
      }
      step.timeMs = ms;
    }
    now = step.timeMs;
    anyTime = true;

    if (words.size() < 2) throw ScenarioError(lineNo, line, CommandList() + " after the time");
    const OpSpec* entry = FindOp(words[1]);
    if (!entry) throw ScenarioError(lineNo, line, CommandList());
    step.op = entry->op;

    switch (step.op) {
      case Op::kLan:
        if (words.size() != 3 || (words[2] != "up" && words[2] != "down")) {
          throw ScenarioError(lineNo, line, "lan up or lan down");
        }
        // lan stores its word as the flag "state", 1 for up and 0 for down, and that is the only
        // argument the step gets.
        step.args["state"] = int64_t{words[2] == "up"};
        break;
      default:
        ParseArgs(*entry, words, lineNo, line, step);
        break;
    }

    switch (step.op) {
      case Op::kWifi:
        // The first wifi of a part is the start an update waits for, unless the update came after
        // this part had already started. In that case only a wifi after a restart clears it.
        if (!started && updateLine && !updateWaitsForRestart) updateLine = 0;
        started = true;
        break;
      case Op::kReport:
        if (!started) {
          throw ScenarioError(
              lineNo, line,
              "a wifi line before the report: the facade drops the acknowledgement until its "
              "first wifi, so the same items would go out again");
        }
        // Report ids count 1, 2, ... across all parts, in file order.
        step.reportId = ++reports;
        break;
      case Op::kUpdate:
        updateLine = lineNo;
        updateText = line;
        updateWaitsForRestart = started;
        break;
      case Op::kRestart:
        // The restart step itself belongs to the new part, because step.part is set after this
        // switch.
        ++part;
        started = false;
        updateWaitsForRestart = false;
        break;
      default:
        break;
    }
    step.part = part;
    lastLine = line;
    scenario.steps.push_back(std::move(step));
  }

  // An update that is never followed by its start fails at the update's own line.
  if (updateLine) {
    throw ScenarioError(updateLine, updateText,
                        "a start after the update: a restart (when the facade has started) "
                        "and then a wifi line");
  }
  if (scenario.steps.empty()) {
    // A text with no steps reports the number of the last line read.
    throw ScenarioError(lineNo, "", "at least one step, such as: 08:00:00 wifi");
  }
  // Unless the last step is a report, one is appended 1 s after it in the last part, so every
  // scenario ends by sending. Like any report, it needs the last part to have started.
  if (scenario.steps.back().op != Op::kReport) {
    if (!started) {
      throw ScenarioError(scenario.steps.back().line, lastLine,
                          "a wifi line after the last restart: the report added at the end "
                          "needs a started facade");
    }
    Step report;
    report.text = "report";
    report.timeMs = now + 1000;
    report.op = Op::kReport;
    report.part = part;
    report.reportId = ++reports;
    scenario.steps.push_back(std::move(report));
  }
  // parts counts the restarts plus one: two restart lines give 3 parts, numbered 0 to 2.
  scenario.parts = part + 1;
  return scenario;
}

}  // namespace zavosim
