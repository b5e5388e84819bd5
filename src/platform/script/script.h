#pragma once
// Input scripts: a person or a test drives the program without touching it.
//
// Plain text, one command a line; blank lines and lines starting with '#' are skipped, and
// " #" starts a comment after a command:
//   wait MS          let MS milliseconds pass (frames run meanwhile)
//   waitfor NAME MS  let frames run until an object named NAME is visible; an error after MS
//   tap X Y          touch began, then ended one frame later, at content point (X, Y)
//   tapname NAME     tap the centre of the first visible object named NAME
//   key back         the back key (phase "up")
//   key return       the return key of the focused text field
//   shake            the shake gesture
//   type TEXT        TEXT (the rest of the line) into the focused text field
//   alert K          press button K (1-based) of the newest alert; an error when none is open
//   alert? K         the same when an alert is open, nothing otherwise (one that shows sometimes)
//   day +N           the calendar moves on N days at once (the clock does not); what falls due
//                    meanwhile (a reminder) arrives within the next second of waiting
//   shot FILE.png    a picture of the screen (relative paths: from the current directory)
//   dump FILE        the display tree as JSON
//   quit             end the program
// Times are the program's own clock: virtual time, headless or in a window.
// The whole script is parsed before it runs, so a typo on the last line stops it before the first.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Platform;
}

namespace plat::script {

struct Command {
  enum class Kind {
    Wait,
    WaitFor,
    Tap,
    TapName,
    Key,
    Shake,
    Type,
    Alert,
    AlertIfOpen,
    Day,
    Shot,
    Dump,
    Quit
  };
  Kind kind = Kind::Quit;
  int line = 0;
  double ms = 0;       // wait, waitfor
  float x = 0, y = 0;  // tap
  int button = 0;      // alert, alert?
  int days = 0;        // day
  std::string arg;     // waitfor, tapname, key, type, shot, dump
};

const char* commandName(Command::Kind k);

// The commands, one a line with what each does (for --help).
const char* commandSummary();

struct Script {
  std::string fileName;  // as named in messages
  std::vector<Command> commands;
};

// The whole script, or nothing with *error set to "FILE:LINE: what is wrong".
std::optional<Script> parse(std::string_view text, const std::string& fileName, std::string* error);
// Reads and parses a file; the message names the path as given.
std::optional<Script> load(const std::string& path, std::string* error);

// What the runner needs from the front end and from services it does not own. A hook left
// empty makes its command fail with a message saying it is not available.
struct Hooks {
  // Writes a PNG of the screen as it is now.
  std::function<bool(const std::string& path)> shot;
  // Presses button k of the newest alert; false when there is no alert or no such button.
  std::function<bool(int k)> pressAlert;
  // How many alerts are open.
  std::function<int()> openAlerts;
  // Text and editing keys ("return") for the focused text field; false when none has focus.
  std::function<bool(const std::string& utf8)> typeText;
  std::function<bool(const std::string& key)> editKey;
};

// Runs a script against a platform, one step per frame: the front end calls poll() before each
// frame it runs, and the loop's virtual clock moves a frame between polls.
class Runner {
 public:
  enum class State { Running, Done, Quit, Failed };

  Runner(Platform& p, Script s, Hooks h);

  // Runs commands until one has to let frames or time pass, or the script ends.
  void poll();
  State state() const { return state_; }
  bool finished() const { return state_ != State::Running; }
  // "FILE:LINE: what went wrong" once state() is Failed.
  const std::string& error() const { return error_; }
  // The line of the command running or next to run (0 when finished).
  int currentLine() const;

 private:
  // True when the command is done; false when it needs more frames.
  bool step(const Command& c);
  bool tapStep(float x, float y);
  void fail(const Command& c, const std::string& what);

  Platform& p_;
  Script script_;
  Hooks hooks_;
  std::size_t pc_ = 0;
  State state_ = State::Running;
  std::string error_;
  // Progress of the running command.
  int phase_ = 0;
  double deadline_ = 0;
  float tapX_ = 0, tapY_ = 0;
};

}  // namespace plat::script
