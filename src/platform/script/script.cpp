/*
 * Turns a text script into commands and plays them against the running platform. parse cuts the
 * text into lines and has parseLine check them, so a malformed line is reported with file and line
 * number before anything runs. Runner::poll then carries out commands until one has to wait; step
 * returns false for that, and phase_ tells the next poll where in the command to go on. Input goes
 * to the platform directly or through hooks, and the first failure ends the run with a message.
 */
#include "platform/script/script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/tree_dump.h"

namespace plat::script {
namespace {

// Scripts are typed by people; anything this large is not one.
constexpr std::size_t kMaxScriptBytes = 4u << 20;
// Longer waits are a typo, and would spin the headless clock for hours.
constexpr double kMaxWaitMs = 24.0 * 3600 * 1000;
// Ten years of calendar in one step is already more than any test plays through.
constexpr int kMaxDays = 3650;

// A newline is not listed because parse has already split on it; '\r' is, so files with CRLF line
// ends read the same.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The words are views into s, so the text behind s must outlive them. A run of blanks counts as
// one separator, and no empty words come out.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<double> number(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character that does not fit and accepts "inf" and "nan", hence
  // the three tests. "1e3" passes; "5ms", "+5" and an empty text do not.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A time for a message: whole milliseconds without a fraction.
std::string msText(double ms) {
  // Below 1e15 a whole double is exact and fits the integer type: 500 gives "500", while 2.5 gives
  // "2.500000".
  if (ms == std::trunc(ms) && ms < 1e15) return std::to_string(std::int64_t(ms));
  return std::to_string(ms);
}

bool endsWithPng(std::string_view s) {
  // Five characters at least, so a bare ".png" without a name is refused.
  if (s.size() < 5) return false;
  auto ext = s.substr(s.size() - 4);
  std::string lower;
  for (char c : ext) lower += char((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return lower == ".png";
}

// What one line says, or the message for the line.
std::optional<Command> parseLine(std::string_view line, std::string& what) {
  // The line must be trimmed and not empty, as parse makes sure: words[0] has to exist, and the
  // command must start at offset 0 for rest to be cut correctly.
  auto words = split(line);
  const std::string_view cmd = words[0];
  // Unlike words, rest keeps the blanks inside it, which names, texts and file names need.
  const std::string_view rest = trim(line.substr(cmd.size()));
  const std::size_t nargs = words.size() - 1;
  Command c;
  auto noArgs = [&](Command::Kind k) -> std::optional<Command> {
    if (nargs) {
      what = "'" + std::string(cmd) + "' takes no argument";
      return std::nullopt;
    }
    c.kind = k;
    return c;
  };
  if (cmd == "wait") {
    std::optional<double> ms = nargs == 1 ? number(words[1]) : std::nullopt;
    // An empty ms stands for a wrong number of arguments as well as for a word that is not a
    // number, so one message serves both.
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) {
      what = "'wait' needs one time in milliseconds (0 to 86400000)";
      return std::nullopt;
    }
    c.kind = Command::Kind::Wait;
    c.ms = *ms;
    return c;
  }
  if (cmd == "waitfor") {
    // The name is everything before the time, as tapname takes the rest of its line.
    std::optional<double> ms = nargs >= 2 ? number(words.back()) : std::nullopt;
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) {
      what = "'waitfor' needs a name and a time in milliseconds (0 to 86400000)";
      return std::nullopt;
    }
    c.kind = Command::Kind::WaitFor;
    c.ms = *ms;
    // rest ends with the last word, since both come from the same trimmed line. Cutting off that
    // length leaves the name: "waitfor big button 500" gives "big button" and 500.
    c.arg = std::string(trim(rest.substr(0, rest.size() - words.back().size())));
    return c;
  }
  if (cmd == "tap") {
    std::optional<double> x = nargs == 2 ? number(words[1]) : std::nullopt;
    std::optional<double> y = nargs == 2 ? number(words[2]) : std::nullopt;
    if (!x || !y || std::fabs(*x) > 1e6 || std::fabs(*y) > 1e6) {
      what = "'tap' needs two numbers, X and Y";
      return std::nullopt;
    }
    c.kind = Command::Kind::Tap;
    c.x = float(*x);
    c.y = float(*y);
    return c;
  }
  if (cmd == "tapname" || cmd == "type") {
    if (rest.empty()) {
      what = "'" + std::string(cmd) + "' needs " + (cmd == "type" ? "a text" : "a name");
      return std::nullopt;
    }
    // The argument is the rest of the line with its inner blanks. A '#' after a blank never gets
    // this far, because parse has cut it off as a comment.
    c.kind = cmd == "type" ? Command::Kind::Type : Command::Kind::TapName;
    c.arg = std::string(rest);
    return c;
  }
  if (cmd == "key") {
    if (nargs != 1 || (words[1] != "back" && words[1] != "return")) {
      what = "'key' takes back or return";
      return std::nullopt;
    }
    c.kind = Command::Kind::Key;
    c.arg = std::string(words[1]);
    return c;
  }
  if (cmd == "shake") return noArgs(Command::Kind::Shake);
  if (cmd == "quit") return noArgs(Command::Kind::Quit);
  if (cmd == "alert" || cmd == "alert?") {
    std::optional<double> k = nargs == 1 ? number(words[1]) : std::nullopt;
    // The trunc test turns down fractions such as 2.5, so the cast to int below loses nothing.
    if (!k || *k != std::trunc(*k) || *k < 1 || *k > 4) {
      what = "'" + std::string(cmd) + "' needs a button number from 1 to 4";
      return std::nullopt;
    }
    c.kind = cmd == "alert" ? Command::Kind::Alert : Command::Kind::AlertIfOpen;
    c.button = int(*k);
    return c;
  }
  if (cmd == "day") {
    // The sign is required: the calendar only moves forward, and "+" says so where it is read.
    std::optional<double> n =
        nargs == 1 && words[1].size() > 1 && words[1][0] == '+' && words[1][1] != '+' && words[1][1] != '-'
            ? number(words[1].substr(1))
            : std::nullopt;
    // "+2" arrives here as 2. "2" and "+" leave n empty, and "+1.5" fails the trunc test.
    if (!n || *n != std::trunc(*n) || *n < 1 || *n > kMaxDays) {
      what = "'day' needs +N, a whole number of days from 1 to " + std::to_string(kMaxDays) +
             " (for example day +2)";
      return std::nullopt;
    }
    c.kind = Command::Kind::Day;
    c.days = int(*n);
    return c;
  }
  if (cmd == "shot" || cmd == "dump") {
    const bool shot = cmd == "shot";
    if (rest.empty() || (shot && !endsWithPng(rest))) {
      what = shot ? "'shot' needs a file name ending in .png" : "'dump' needs a file name";
      return std::nullopt;
    }
    c.kind = shot ? Command::Kind::Shot : Command::Kind::Dump;
    c.arg = std::string(rest);
    return c;
  }
  what = "unknown command '" + std::string(cmd) + "'";
  return std::nullopt;
}

// Visible on the stage and not faded out: something a touch can reach.
bool reachable(const DisplayObject* o) {
  // Walks up through the parents, because a hidden or fully faded group hides what is inside it.
  for (; o; o = o->parent())
    if (!o->isVisible || !(o->alpha > 0)) return false;
  return true;
}

// Searches depth first, an object before its children and children in index order. Of several
// objects with the same name, the first reachable one wins; hidden ones are passed over.
DisplayObject* firstReachable(DisplayObject* o, const std::string& name) {
  if (o->name == name && reachable(o)) return o;
  // Also what makes the cast below valid: only groups have children to search.
  if (o->kind() != DisplayObject::Kind::Group) return nullptr;
  auto* g = static_cast<Group*>(o);
  for (int i = 0; i < g->numChildren(); ++i)
    if (auto* hit = firstReachable(g->child(i), name)) return hit;
  return nullptr;
}

}  // namespace

// These are the same words that parseLine accepts, so a new command needs an entry in both.
const char* commandName(Command::Kind k) {
  switch (k) {
    case Command::Kind::Wait:
      return "wait";
    case Command::Kind::WaitFor:
      return "waitfor";
    case Command::Kind::Tap:
      return "tap";
    case Command::Kind::TapName:
      return "tapname";
    case Command::Kind::Key:
      return "key";
    case Command::Kind::Shake:
      return "shake";
    case Command::Kind::Type:
      return "type";
    case Command::Kind::Alert:
      return "alert";
    case Command::Kind::AlertIfOpen:
      return "alert?";
    case Command::Kind::Day:
      return "day";
    case Command::Kind::Shot:
      return "shot";
    case Command::Kind::Dump:
      return "dump";
    case Command::Kind::Quit:
      return "quit";
  }
  return "?";
}

// Written by hand: a new command in parseLine or a change to kMaxDays has to be repeated here.
const char* commandSummary() {
  return "  wait MS          let MS milliseconds pass\n"
         "  waitfor NAME MS  wait until an object named NAME is visible; an error after MS\n"
         "  tap X Y          a tap at (X, Y) in content units of the 768 x 1024 canvas\n"
         "  tapname NAME     a tap on the centre of the first visible object named NAME\n"
         "  key back         the back key\n"
         "  key return       the return key of the focused text field\n"
         "  shake            shake the device\n"
         "  type TEXT        TEXT into the focused text field\n"
         "  alert K          press button K of the newest alert; an error when none is open\n"
         "  alert? K         press button K when an alert is open, else nothing\n"
         "  day +N           move the calendar on N days (1 to 3650) at once; what falls due\n"
         "                   meanwhile arrives within the next second of waiting\n"
         "  shot FILE.png    a picture of the screen\n"
         "  dump FILE.json   the display tree\n"
         "  quit             end the program\n";
}

std::optional<Script> parse(std::string_view text, const std::string& fileName, std::string* error) {
  Script s;
  s.fileName = fileName;
  int lineNo = 0;
  while (!text.empty() || lineNo == 0) {
    ++lineNo;
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack a newline; emptying text then ends the loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    line = trim(line);
    // A comment runs from a '#' that starts the line or follows a space.
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) {
        // "tap 10 20 # start" becomes "tap 10 20", while "type a#b" keeps its '#' because no blank
        // comes before it.
        line = trim(line.substr(0, i));
        break;
      }
    if (line.empty()) continue;
    // Comments are cut off by now, so a NUL inside one does not fail the script.
    if (line.find('\0') != std::string_view::npos) {
      if (error) *error = fileName + ":" + std::to_string(lineNo) + ": a NUL byte in the line";
      return std::nullopt;
    }
    std::string what;
    auto c = parseLine(line, what);
    if (!c) {
      if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + what;
      // The first bad line ends the parse, and the commands read so far are dropped with s.
      return std::nullopt;
    }
    // Blank lines and comments add no command but are counted, so this matches the line in the
    // file.
    c->line = lineNo;
    s.commands.push_back(std::move(*c));
  }
  return s;
}

std::optional<Script> load(const std::string& path, std::string* error) {
  auto text = io::readText(path, kMaxScriptBytes);
  if (!text) {
    if (error) *error = path + ": cannot read the script";
    return std::nullopt;
  }
  // The path doubles as the file name, so errors read "path:line: message".
  return parse(*text, path, error);
}

// ---------- Runner ----------

Runner::Runner(Platform& p, Script s, Hooks h) : p_(p), script_(std::move(s)), hooks_(std::move(h)) {}

int Runner::currentLine() const {
  // parse numbers lines from 1, so 0 can mean that no command is running.
  return (state_ == State::Running && pc_ < script_.commands.size()) ? script_.commands[pc_].line : 0;
}

// Only records the failure; the caller still has to return, and poll stops when it sees the state.
void Runner::fail(const Command& c, const std::string& what) {
  state_ = State::Failed;
  error_ = script_.fileName + ":" + std::to_string(c.line) + ": " + what;
}

// Runs as many commands as finish without waiting, then returns. A command that waits is entered
// again on the next call with phase_ as it left it, so the loop must run a frame between calls for
// events and time to move on.
void Runner::poll() {
  while (state_ == State::Running) {
    if (pc_ >= script_.commands.size()) {
      state_ = State::Done;
      return;
    }
    const Command& c = script_.commands[pc_];
    if (!step(c)) return;
    // After a failure or quit, pc_ stays on the command that caused it.
    if (state_ != State::Running) return;
    ++pc_;
    // The next command must start at phase 0, or it would skip its first action.
    phase_ = 0;
  }
}

// Needs three calls: the first sends the press, the second the release, and the third reports the
// tap as done. Returning false in between gives the loop a frame to deliver the touch.
bool Runner::tapStep(float x, float y) {
  // began, a frame, ended, a frame: the same as a finger that lifts at once.
  if (phase_ == 0) {
    p_.input.touch(TouchPhase::Began, x, y);
    phase_ = 1;
    return false;
  }
  if (phase_ == 1) {
    p_.input.touch(TouchPhase::Ended, x, y);
    phase_ = 2;
    return false;
  }
  return true;
}

// True means the command needs no more calls, whether it succeeded, failed or quit; poll tells
// these apart by state_. False means to call again with the same command.
bool Runner::step(const Command& c) {
  // Commands that hand one event to the loop take one frame for it to be delivered.
  auto oneFrame = [&](const std::function<bool()>& act) {
    // The first call performs act and waits; the second only reports that the frame has passed.
    if (phase_ == 0) {
      if (!act()) return true;  // failed: fail() set the state
      phase_ = 1;
      return false;
    }
    return true;
  };
  switch (c.kind) {
    case Command::Kind::Wait:
      if (phase_ == 0) {
        // The deadline is fixed on the first call, since later calls would keep pushing it back.
        // "wait 0" meets it at once and takes no frame.
        deadline_ = p_.runtime.now() + c.ms;
        phase_ = 1;
      }
      // A hair of slack: frame times are computed, and n * 1000 / 60 may round below the sum.
      return p_.runtime.now() + 1e-6 >= deadline_;
    case Command::Kind::WaitFor:
      if (phase_ == 0) {
        deadline_ = p_.runtime.now() + c.ms;
        phase_ = 1;
      }
      // Looked up before the deadline is tested, so an object that appears just in time still
      // counts, and a time of 0 checks once.
      if (firstReachable(&p_.stage.root(), c.arg)) return true;
      if (p_.runtime.now() + 1e-6 >= deadline_)
        fail(c, "no visible object named '" + c.arg + "' after " + msText(c.ms) + " ms");
      // Reached without a match: true only if fail has just changed the state, otherwise poll
      // tries again.
      return state_ != State::Running;
    case Command::Kind::Tap:
      return tapStep(c.x, c.y);
    case Command::Kind::TapName:
      if (phase_ == 0) {
        auto* o = firstReachable(&p_.stage.root(), c.arg);
        if (!o) {
          fail(c, "no visible object named '" + c.arg + "'");
          return true;
        }
        auto b = o->stageBounds();
        // The centre is worked out once and kept for the later calls, so press and release hit the
        // same point even if the object moves or goes away in between. Bounds of 100 to 200 give
        // 150.
        tapX_ = (b.xMin + b.xMax) / 2;
        tapY_ = (b.yMin + b.yMax) / 2;
      }
      return tapStep(tapX_, tapY_);
    case Command::Kind::Key:
      return oneFrame([&] {
        // "back" goes to the platform's input, while "return" goes through the hook to the focused
        // text field and fails without one.
        if (c.arg == "back") {
          p_.input.key("back", "up");
          return true;
        }
        // A hook may be left empty, and calling an empty std::function throws, so it is tested
        // first.
        if (!hooks_.editKey) {
          fail(c, "text input is not available");
          return false;
        }
        if (!hooks_.editKey(c.arg)) {
          fail(c, "no text field has focus");
          return false;
        }
        return true;
      });
    case Command::Kind::Shake:
      return oneFrame([&] {
        p_.input.shake();
        return true;
      });
    case Command::Kind::Type:
      return oneFrame([&] {
        if (!hooks_.typeText) {
          fail(c, "text input is not available");
          return false;
        }
        if (!hooks_.typeText(c.arg)) {
          fail(c, "no text field has focus");
          return false;
        }
        return true;
      });
    case Command::Kind::AlertIfOpen:
      // Nothing open means done, without taking a frame. If the openAlerts hook is not set, this
      // test is passed over and the command acts like "alert".
      if (phase_ == 0 && hooks_.openAlerts && hooks_.openAlerts() == 0) return true;
      // With an alert open the two commands are the same, so a missing button is an error here
      // too.
      [[fallthrough]];
    case Command::Kind::Alert:
      return oneFrame([&] {
        if (!hooks_.pressAlert) {
          fail(c, "alerts are not available");
          return false;
        }
        if (!hooks_.pressAlert(c.button)) {
          fail(c, "no alert with a button " + std::to_string(c.button) + " is shown");
          return false;
        }
        return true;
      });
    case Command::Kind::Day:
      // Moves the calendar but not the loop's clock, and takes no frame: the next command runs in
      // the same poll.
      p_.runtime.calendar().advanceDays(c.days);
      return true;
    case Command::Kind::Shot:
      if (!hooks_.shot) {
        fail(c, "pictures of the screen are not available");
      } else if (!hooks_.shot(c.arg)) {
        fail(c, "cannot write " + c.arg);
      }
      // True after a failure as well, since poll looks at state_ before it moves on.
      return true;
    case Command::Kind::Dump:
      if (!writeTree(p_.stage, c.arg)) fail(c, "cannot write " + c.arg);
      return true;
    case Command::Kind::Quit:
      // Ends the run even when commands follow; poll returns without reaching them.
      state_ = State::Quit;
      return true;
  }
  return true;
}

}  // namespace plat::script
