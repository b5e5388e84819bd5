#pragma once
// eventConsole: an optional on-screen log for diagnosing a build on a device. Lines are written
// into a full-screen scrolling view that is hidden until the small "C" circle at the top of the
// screen is touched; a repeating timer keeps the view and the circle above whatever screens add
// later. disable() ends it for good and leaves nothing behind: no timer, no display object, no
// touch handler. No screen of the game makes one; a build that wants it makes one and logs to it.
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/display/scroll_view.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {
class Platform;
struct TouchEvent;
}  // namespace plat

namespace qp {

class EventConsole {
 public:
  // new(): makes the console and runs init. The platform must outlive the console's use; the
  // console may be destroyed after it.
  explicit EventConsole(plat::Platform& platform);
  // Takes off the screen whatever disable() has not.
  ~EventConsole();
  EventConsole(const EventConsole&) = delete;
  EventConsole& operator=(const EventConsole&) = delete;

  // The hidden scrolling view, the circle button and the keep-on-top timer (once; not after disable).
  void init();

  void print(std::string_view text);
  void error(std::string_view text);
  void warning(std::string_view text);
  void info(std::string_view text);
  void debug(std::string_view text);
  // One line below the last one, unless disabled. Keeps the view at its end when it was there.
  void write(std::string_view text, plat::Color colour, std::string_view tag);

  // The circle button's handler: a touch's start shows or hides the lines; no touch goes further.
  bool touch(const plat::TouchEvent& event);
  void disable();

  // "YYYY/MM/DD  HH:MM:SS >" + tag + "> " + text
  static std::string lineText(const plat::Calendar::Date& when, std::string_view tag, std::string_view text);

  int numLogEntries = 0;
  plat::Ref<plat::ScrollView> scrollView;
  plat::Ref<plat::Group> activator;
  const int consoleFontSize = 24;
  bool visible = false;
  bool disabled = false;
  plat::TimerId toFrontThread = 0;  // 0 when not running
  bool verbose = false;

 private:
  void bringToFront();

  plat::Platform& platform_;
  plat::LifeToken life_;  // the timer's owner: it cannot outlive the console
};

}  // namespace qp
