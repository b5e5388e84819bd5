#include "platform/system/alerts.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/input/input.h"

namespace plat {

namespace {
// Sizes in content units. The panel shrinks its message (then its buttons) to fit short windows.
constexpr float kPanelMaxW = 560, kMargin = 24, kPad = 28, kGap = 16;
constexpr float kTitleSize = 30, kTextSize = 24, kMinTextSize = 14;
constexpr float kButtonH = 60, kMinButtonH = 40, kButtonGap = 12;
constexpr float kLabelSize = 24, kMinLabelSize = 12, kLabelPad = 10;

// A dark panel with warm light text, made for the game's dark-red stage.
const Color kDim{0, 0, 0, 0.6f};
const Color kPanelFill = Color::rgb255(30, 10, 10);
const Color kPanelStroke = Color::rgb255(150, 60, 50);
const Color kTitleColor = Color::rgb255(255, 222, 160);
const Color kTextColor = Color::rgb255(240, 232, 225);
const Color kButtonFill = Color::rgb255(96, 22, 22);
const Color kButtonPressed = Color::rgb255(150, 44, 36);
const Color kButtonStroke = Color::rgb255(200, 110, 80);
const Color kLabelColor = Color::rgb255(255, 255, 255);

std::string buttonName(int k) {
  return "alert_button_" + std::to_string(k);
}

template <class T>
T* child(Group* g, const std::string& name) {
  return static_cast<T*>(g->find(name));
}
}  // namespace

Alerts::Alerts(Runtime& rt, Stage& stage, Input& input) : rt_(rt), stage_(stage), input_(input) {
  // At every frame start, before queued input: the back key listener moves back to the top (a
  // scene entered under an open alert adds its own), and the alerts follow a resized window.
  rt_.addFramePhase(-5, [this, alive = life_.watch()] {
    if (!alive.alive() || open_.empty()) return;
    if (keyListener_) input_.removeKeyListener(keyListener_);
    keyListener_ = 0;
    refreshKeyListener();
    const Canvas& c = stage_.canvas();
    if (c.actualW() == laidOutW_ && c.actualH() == laidOutH_) return;
    for (auto& a : open_) layout(a);
  });
}

Alerts::~Alerts() {
  // Listeners are not called; the key listener and the frame phase go quiet with life_.
  for (auto& a : open_)
    if (Group* g = a.group.get()) g->removeSelf();
}

Alerts::Open* Alerts::find(AlertId id) {
  for (auto& a : open_)
    if (a.id == id) return &a;
  return nullptr;
}

AlertRecord* Alerts::record(AlertId id) {
  for (auto& r : history_)
    if (r.id == id) return &r;
  return nullptr;
}

bool Alerts::isOpen(AlertId id) const {
  return std::any_of(open_.begin(), open_.end(), [&](const Open& a) { return a.id == id; });
}

Group* Alerts::groupOf(AlertId id) const {
  for (auto& a : open_)
    if (a.id == id) return a.group.get();
  return nullptr;
}

AlertId Alerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                     AlertListener listener, Watch owner) {
  if (buttons.empty() || int(buttons.size()) > kMaxButtons) return 0;
  const AlertId id = nextId_++;
  history_.push_back(AlertRecord{id, std::move(title), std::move(message), std::move(buttons), {}, false});
  const bool hasOwner = owner.alive();
  open_.push_back(Open{id, {}, std::move(listener), std::move(owner), hasOwner});
  build(open_.back(), history_.back());
  layout(open_.back());
  // Re-added at every show so that it is the newest key listener and is asked first.
  if (keyListener_) input_.removeKeyListener(keyListener_);
  keyListener_ = 0;
  refreshKeyListener();
  return id;
}

void Alerts::refreshKeyListener() {
  if (open_.empty()) {
    if (keyListener_) input_.removeKeyListener(keyListener_);
    keyListener_ = 0;
    return;
  }
  if (keyListener_) return;
  keyListener_ = input_.addKeyListener(
      [this](const KeyEvent& e) {
        if (e.keyName != "back" || open_.empty()) return false;
        // Both phases are taken so the game never sees half of a back press meant for the alert.
        if (e.phase == "up") answer(open_.back().id, AlertEvent{"cancelled", 0});
        return true;
      },
      life_.watch());
}

void Alerts::build(Open& a, const AlertRecord& rec) {
  Group* g = stage_.newGroup(&stage_.overlay());
  g->name = "alert";
  a.group = g;

  RectShape* dim = stage_.newRect(g, 0, 0, 1, 1);
  dim->name = "alert_dim";
  dim->fill = kDim;
  dim->anchorX = dim->anchorY = 0;
  dim->onTouch = [](const TouchEvent&) { return true; };  // modal: nothing below hears a touch

  RectShape* panel = stage_.newRect(g, 0, 0, 1, 1);
  panel->name = "alert_panel";
  panel->fill = kPanelFill;
  panel->stroke = kPanelStroke;
  panel->strokeWidth = 2;
  panel->cornerRadius = 18;

  Text::Style ts;
  ts.font = "systemBold";
  ts.size = kTitleSize;
  ts.color = kTitleColor;
  ts.align = Align::Center;
  Text* title = stage_.newText(g, rec.title, 0, 0, ts);
  title->name = "alert_title";
  title->anchorX = 0.5f;
  title->anchorY = 0;
  title->isVisible = !rec.title.empty();

  ts.font = "system";
  ts.size = kTextSize;
  ts.color = kTextColor;
  Text* text = stage_.newText(g, rec.message, 0, 0, ts);
  text->name = "alert_text";
  text->anchorX = 0.5f;
  text->anchorY = 0;
  text->isVisible = !rec.message.empty();

  for (int k = 1; k <= int(rec.buttons.size()); ++k) {
    RectShape* box = stage_.newRect(g, 0, 0, 1, 1);
    box->name = buttonName(k);
    box->fill = kButtonFill;
    box->stroke = kButtonStroke;
    box->strokeWidth = 1.5f;
    box->cornerRadius = 10;
    box->anchorX = box->anchorY = 0.5f;
    box->onTouch = [this, id = a.id, k, alive = life_.watch()](const TouchEvent& e) {
      return alive.alive() ? onButtonTouch(id, k, e) : true;
    };
    Text::Style ls;
    ls.font = "systemBold";
    ls.size = kLabelSize;
    ls.color = kLabelColor;
    Text* label = stage_.newText(g, rec.buttons[size_t(k - 1)], 0, 0, ls);
    label->name = buttonName(k) + "_label";
    label->anchorX = label->anchorY = 0.5f;
  }
}

void Alerts::layout(Open& a) {
  Group* g = a.group.get();
  const AlertRecord* rec = record(a.id);
  if (!g || !rec) return;
  const Canvas& c = stage_.canvas();
  const float W = c.actualW(), H = c.actualH();
  laidOutW_ = W;
  laidOutH_ = H;
  const int n = int(rec->buttons.size());
  const bool row = n == 2;

  auto* dim = child<RectShape>(g, "alert_dim");
  dim->x = dim->y = 0;
  dim->setSize(W, H);

  const float panelW = std::max(120.f, std::min(kPanelMaxW, W - 2 * kMargin));
  const float inner = panelW - 2 * kPad;
  auto* title = child<Text>(g, "alert_title");
  auto* text = child<Text>(g, "alert_text");

  // Largest message size (then button height) at which the panel fits the visible height.
  float textSize = kTextSize, buttonH = kButtonH, textH = 0, titleH = 0, blockH = 0, panelH = 0;
  const float maxPanelH = H - 2 * kMargin;
  while (true) {
    Text::Style st = title->style();
    st.boxWidth = inner;
    st.boxHeight = 0;
    st.size = std::max(20.f, std::round(kTitleSize * textSize / kTextSize));
    title->setStyle(st);
    st = text->style();
    st.boxWidth = inner;
    st.boxHeight = 0;
    st.size = textSize;
    text->setStyle(st);
    titleH = title->isVisible ? title->height() : 0;
    textH = text->isVisible ? text->height() : 0;
    blockH = row || n == 1 ? buttonH : n * buttonH + (n - 1) * kButtonGap;
    panelH = kPad + titleH + (titleH > 0 ? kGap : 0) + textH + (textH > 0 ? kGap : 0) + blockH + kPad;
    if (panelH <= maxPanelH) break;
    if (textSize > kMinTextSize)
      textSize = std::max(kMinTextSize, textSize - 2);
    else if (buttonH > kMinButtonH)
      buttonH = std::max(kMinButtonH, buttonH - 4);
    else {
      // Still too tall: the message keeps the room that is left (the renderer cuts it at its box).
      const float over = panelH - maxPanelH;
      if (text->isVisible && textH > over) {
        st = text->style();
        st.boxHeight = textH - over;
        text->setStyle(st);
        textH = text->height();
        panelH = maxPanelH;
      }
      break;
    }
  }

  auto* panel = child<RectShape>(g, "alert_panel");
  panel->anchorX = panel->anchorY = 0.5f;
  panel->x = W / 2;
  panel->y = H / 2;
  panel->setSize(panelW, panelH);

  const float left = W / 2 - panelW / 2, top = H / 2 - panelH / 2;
  float y = top + kPad;
  title->x = W / 2;
  title->y = y;
  if (titleH > 0) y += titleH + kGap;
  text->x = W / 2;
  text->y = y;

  const float bw = row ? (inner - kButtonGap) / 2 : inner;
  const float y0 = top + panelH - kPad - blockH;
  for (int k = 1; k <= n; ++k) {
    const int i = k - 1;
    const float cx = row ? left + kPad + bw / 2 + float(i) * (bw + kButtonGap) : W / 2;
    const float cy = row ? y0 + buttonH / 2 : y0 + float(i) * (buttonH + kButtonGap) + buttonH / 2;
    auto* box = child<RectShape>(g, buttonName(k));
    box->setSize(bw, buttonH);
    box->x = cx;
    box->y = cy;
    auto* label = child<Text>(g, buttonName(k) + "_label");
    label->setFontSize(kLabelSize);
    const float room = bw - 2 * kLabelPad;
    if (label->measuredWidth() > room && label->measuredWidth() > 0)
      label->setFontSize(std::max(kMinLabelSize, std::floor(kLabelSize * room / label->measuredWidth())));
    label->x = cx;
    label->y = cy;
  }
}

bool Alerts::onButtonTouch(AlertId id, int k, const TouchEvent& e) {
  Open* a = find(id);
  if (!a) return true;
  auto* box = static_cast<RectShape*>(e.target);
  const bool inside = e.target->stageBounds().contains(e.x, e.y);
  switch (e.phase) {
    case TouchPhase::Began:
      a->armed = k;
      input_.setFocus(e.target);
      box->fill = kButtonPressed;
      break;
    case TouchPhase::Moved:
      if (a->armed == k) box->fill = inside ? kButtonPressed : kButtonFill;
      break;
    case TouchPhase::Ended: {
      // Only a press that began here counts, and only on the alert that is on top.
      const bool press = a->armed == k && inside && id == newest();
      a->armed = 0;
      box->fill = kButtonFill;
      if (press) answer(id, AlertEvent{"clicked", k});  // `a` is gone after this
      break;
    }
    case TouchPhase::Cancelled:
      a->armed = 0;
      box->fill = kButtonFill;
      break;
  }
  return true;
}

void Alerts::answer(AlertId id, AlertEvent ev) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& a) { return a.id == id; });
  if (it == open_.end()) return;
  if (AlertRecord* r = record(id)) r->answer = ev;
  AlertListener fn = std::move(it->listener);
  Watch owner = it->owner;
  const bool hasOwner = it->hasOwner;
  if (Group* g = it->group.get()) g->removeSelf();
  open_.erase(it);
  refreshKeyListener();
  if (!fn) return;
  rt_.post([fn = std::move(fn), ev = std::move(ev), owner, hasOwner] {
    if (!hasOwner || owner.alive()) fn(ev);
  });
}

bool Alerts::cancel(AlertId id) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& a) { return a.id == id; });
  if (it == open_.end()) return false;
  if (AlertRecord* r = record(id)) r->withdrawn = true;
  if (Group* g = it->group.get()) g->removeSelf();
  open_.erase(it);
  refreshKeyListener();
  return true;
}

bool Alerts::pressButton(int k) {
  if (open_.empty()) return false;
  const AlertRecord* r = record(open_.back().id);
  if (!r || k < 1 || k > int(r->buttons.size())) return false;
  answer(open_.back().id, AlertEvent{"clicked", k});
  return true;
}

}  // namespace plat
