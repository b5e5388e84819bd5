/*
 * Builds a hidden full-screen log view and a touchable circle, then appends coloured, time-stamped
 * lines to that view. The level methods differ only in colour and tag and hand over to write(),
 * which places a line by the running count numLogEntries. A repeating timer lifts the view and the
 * circle to the front. disable() sets a flag that init(), write() and touch() test, so nothing is
 * rebuilt or logged after it.
 */
#include "frame/eventConsole.h"

#include <cstdio>

#include "platform/input/input.h"
#include "platform/platform.h"

namespace qp {

namespace {

constexpr double kToFrontMs = 10;
constexpr float kButtonRadius = 20;  // the circle marked "C"
constexpr float kTouchRadius = 46;   // the nearly transparent circle that widens the touch area

}  // namespace

EventConsole::EventConsole(plat::Platform& platform) : platform_(platform) {
  init();
}

EventConsole::~EventConsole() {
  // The timer goes with life_; display objects read as gone once the platform has gone.
  if (auto* s = scrollView.get()) s->removeSelf();
  if (auto* a = activator.get()) a->removeSelf();
}

void EventConsole::init() {
  // One display object still standing is enough to count as set up, so a repeated call adds no
  // second view, circle or timer.
  if (disabled || scrollView || activator) return;
  plat::Stage& stage = platform_.stage;
  plat::ScrollViewOptions o;
  o.width = plat::Canvas::kWidth;
  o.height = plat::Canvas::kHeight;
  o.backgroundColor = plat::Color::rgb255(0, 0, 0, 210);
  plat::ScrollView* view = plat::ScrollView::create(stage, platform_.input, nullptr, o);
  view->name = "eventconsole_view";
  view->isVisible = false;
  scrollView = view;

  plat::Group* button = stage.newGroup(nullptr);
  button->name = "eventconsole_activator";
  button->x = stage.canvas().actualW() / 2;
  // With its centre at 46 and a radius of 46, the wide circle's upper edge lies at y 0.
  button->y = kTouchRadius;
  plat::Circle* area = stage.newCircle(button, 0, 0, kTouchRadius);
  area->anchorX = area->anchorY = 0.5f;
  area->fill = plat::Color{1, 1, 1, 0.02f};
  plat::Circle* dot = stage.newCircle(button, 0, 0, kButtonRadius);
  dot->anchorX = dot->anchorY = 0.5f;
  dot->fill = plat::Color{0.25f, 0.25f, 0.25f, 0.85f};
  dot->stroke = plat::Color{1, 1, 1, 1};
  dot->strokeWidth = 2;
  plat::Text::Style st;
  st.font = "systemFont";
  st.size = 24;
  plat::Text* letter = stage.newText(button, "C", 0, 0, st);
  letter->anchorX = letter->anchorY = 0.5f;
  button->onTouch = [this](const plat::TouchEvent& e) { return touch(e); };
  activator = button;

  // The id is kept so that disable() can cancel the timer.
  toFrontThread = platform_.runtime.every(
      kToFrontMs, [this] { bringToFront(); }, life_.watch());
}

// The view is lifted first and the circle second, so the circle ends up on top and can still be
// touched to hide the lines.
void EventConsole::bringToFront() {
  if (auto* s = scrollView.get()) s->toFront();
  if (auto* a = activator.get()) a->toFront();
}

std::string EventConsole::lineText(const plat::Calendar::Date& d, std::string_view tag,
                                   std::string_view text) {
  // An ordinary stamp such as "2031/03/07  09:05:02" takes 20 characters, and snprintf never
  // writes past the buffer.
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  std::string line = stamp;
  // Tag "E" with text "no file" gives "2031/03/07  09:05:02 >E> no file"; the empty tag of print()
  // gives ">> ".
  line += " >";
  line += tag;
  line += "> ";
  line += text;
  return line;
}

void EventConsole::print(std::string_view text) {
  write(text, plat::Color::rgb255(255, 255, 255), "");
}
void EventConsole::error(std::string_view text) {
  write(text, plat::Color::rgb255(255, 0, 0), "E");
}
void EventConsole::warning(std::string_view text) {
  write(text, plat::Color::rgb255(255, 235, 55), "W");
}
void EventConsole::info(std::string_view text) {
  write(text, plat::Color::rgb255(0, 255, 0), "I");
}
void EventConsole::debug(std::string_view text) {
  write(text, plat::Color::rgb255(147, 180, 255), "D");
}

void EventConsole::write(std::string_view text, plat::Color colour, std::string_view tag) {
  if (disabled) return;
  plat::ScrollView* view = scrollView.get();
  plat::Group* lines = view ? view->content() : nullptr;
  if (!lines) return;  // someone else took the view off the screen
  // Asked before the line is added, because the longer content could make a view that stood at its
  // end look scrolled back.
  const bool follow = view->atBottom();
  plat::Text::Style st;
  st.font = "systemFont";
  st.size = float(consoleFontSize);
  st.color = colour;
  // The count so far gives the position: with font size 24 the third line, at count 2, goes to y
  // 48.
  plat::Text* t = platform_.stage.newText(lines, lineText(platform_.runtime.calendar().localNow(), tag, text),
                                          0, float(consoleFontSize * numLogEntries), st);
  t->anchorX = t->anchorY = 0;
  ++numLogEntries;
  // Reading older lines is not disturbed; a view at its end follows the new line.
  if (follow) view->scrollToBottom();
}

bool EventConsole::touch(const plat::TouchEvent& event) {
  // Only the start of a touch toggles; reacting to its end as well would undo the change within
  // one tap.
  if (event.phase == plat::TouchPhase::Began && !disabled) {
    visible = !visible;
    if (auto* s = scrollView.get()) s->isVisible = visible;
  }
  return true;
}

// A second call does no harm: the timer id is 0 and both references are empty by then.
void EventConsole::disable() {
  disabled = true;
  visible = false;
  if (toFrontThread) platform_.runtime.cancel(toFrontThread);
  toFrontThread = 0;
  if (auto* s = scrollView.get()) s->removeSelf();
  if (auto* a = activator.get()) a->removeSelf();
  scrollView.reset();
  activator.reset();
}

}  // namespace qp
