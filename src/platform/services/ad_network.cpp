#include "platform/services/ad_network.h"

#include <algorithm>
#include <cmath>

#include "platform/display/display.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/services/connection.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"
#include "platform/video/video.h"

namespace plat {

namespace {

// The test ads' art, drawn by the asset generator.
constexpr const char* kBannerArt = "gfx/ads/testad_banner.png";
constexpr const char* kInterstitialArt = "gfx/ads/testad_interstitial.png";
constexpr const char* kVideoArt = "gfx/ads/testad_video.png";
constexpr const char* kCloseArt = "gfx/ads/testad_close.png";
constexpr float kBannerH = 90;
// The rewarded video's clip (384 x 216, its top band left for the network's name), drawn larger in
// the middle of the full-screen view, under the network's name and over the countdown's place.
constexpr const char* kClip = "gfx/videos/testad_video.mp4";
// 528 x 297 is the 384 x 216 clip scaled by 1.375, so the picture keeps its shape; change both
// together.
constexpr float kClipW = 528, kClipH = 297, kClipY = 110;
// Works out as 110 - 148.5 + 23 = -15.5: the clip's top edge is at -38.5 from the view's centre
// and the name sits 23 below it.
constexpr float kClipNameY = kClipY - kClipH / 2 + 23;

// Each network's words for what the stand-in reports.
StandInAdClient::Words wordsOf(std::string_view network) {
  using W = StandInAdClient::Words;
  // The words are positional, in the order of the fields of Words: init, loaded, loadFailed,
  // displayed, showFailed, reward, closed. The trailing true sets phaseInType. Two meanings may
  // share a word, as AppLovin's "failed" does for loads and shows, so code that compares words
  // can't tell those apart.
  if (network == "ironsource")
    return W{"init", "adReady", "adLoadedFailed", "adOpened", "adShowError", "adRewarded", "adClosed"};
  if (network == "applovin")
    return W{"init", "loaded", "failed", "displayed", "failed", "validationSucceeded", "hidden"};
  if (network == "vungle")
    return W{"init", "cachedAdAvailable", "error", "adStart", "error", "adView", "adEnd", true};
  // AdMob, Chartboost, AdColony, Facebook Audience Network.
  return W{"init", "loaded", "failed", "displayed", "failed", "reward", "closed"};
}

// Each network's failure words: the reason a failed load gives.
std::string noFillResponse(std::string_view network) {
  return network == "adcolony" ? "loadFailed" : "NO_FILL";
}

const char* displayName(std::string_view network) {
  if (network == "admob") return "AdMob";
  if (network == "ironsource") return "ironSource";
  if (network == "applovin") return "AppLovin";
  if (network == "chartboost") return "Chartboost";
  if (network == "adcolony") return "AdColony";
  if (network == "facebook") return "Facebook Audience Network";
  if (network == "vungle") return "Vungle";
  return "?";
}

Text::Style labelStyle(float size, Color c) {
  Text::Style s;
  s.font = "systemBold";
  s.size = size;
  s.color = c;
  s.align = Align::Center;
  return s;
}

// Every object the stand-in makes is centred on its position, whatever the stage's default.
template <class T>
T* centred(T* o) {
  // Hands the same pointer back so that the call can wrap a newText or newImage directly.
  o->anchorX = o->anchorY = 0.5f;
  return o;
}

// Counts whole seconds on a repeating timer and rewrites one text object. The text is left in its
// group by stop(); it goes away with the ad's view.
class CountdownPlayer : public RewardedPlayer {
 public:
  CountdownPlayer(Runtime& rt, Stage& stage, double seconds) : rt_(rt), stage_(stage), seconds_(seconds) {}
  ~CountdownPlayer() override { stop(); }
  void start(Group& into, std::function<void()> onEnd) override {
    // Cancels an earlier run's timer, so two timers never count down left_ together.
    stop();
    onEnd_ = std::move(onEnd);
    // Rounded up, so part of a second counts as a whole one: 2.5 gives 3, and the reward comes
    // after three ticks.
    left_ = int(std::ceil(seconds_));
    text_ = centred(stage_.newText(&into, label(), 0, 330, labelStyle(40, {1, 1, 1, 1})));
    text_->name = "testad_countdown";
    // Ties the timer to the player's life, since its callback works on this.
    Watch alive = life_.watch();
    timer_ = rt_.every(
        1000,
        [this] {
          // Decrements before the test: from 5, four ticks draw 4, 3, 2 and 1, and the fifth ends
          // the countdown.
          if (--left_ > 0) {
            if (Text* t = text_.get()) t->setText(label());
            return;
          }
          // The timer is ended before the callback runs, so no further tick can follow the reward.
          stop();
          if (Text* t = text_.get()) t->setText("Reward earned");
          // Called from a local, and nothing touches the player afterwards, so the callback
          // doesn't depend on a member of the player while it runs.
          if (auto f = std::move(onEnd_)) f();
        },
        alive);
  }
  void stop() override {
    if (timer_) rt_.cancel(timer_);
    timer_ = 0;
  }

 private:
  std::string label() const { return "Reward in " + std::to_string(left_); }
  Runtime& rt_;
  Stage& stage_;
  double seconds_;
  int left_ = 0;
  // Checked on each use, because the group that holds the text can be removed while the timer
  // still runs.
  Ref<Text> text_;
  TimerId timer_ = 0;
  std::function<void()> onEnd_;
  LifeToken life_;
};

// The clip in a video view of the ad's own view, so it stays in the ad's order and goes with it
// (not on the stage's native layer, where the ad's own dimming would cover it). Its end is the
// view's "ended"; an "error" hands the rest to the countdown.
class ClipPlayer : public RewardedPlayer {
 public:
  ClipPlayer(Runtime& rt, Stage& stage, Audio* audio, std::string path, double fallbackSeconds)
      : rt_(rt), stage_(stage), audio_(audio), path_(std::move(path)), fallbackSeconds_(fallbackSeconds) {}
  ~ClipPlayer() override { stop(); }
  void start(Group& into, std::function<void()> onEnd) override {
    stop();
    onEnd_ = std::move(onEnd);
    // Kept as a Ref because the group is needed again when the clip ends or fails, and may be gone
    // by then.
    into_ = &into;
    // The group owns the view from here on; the player keeps only a Ref to it.
    auto* v = static_cast<VideoView*>(into.insert(std::make_unique<VideoView>(&stage_, kClipW, kClipH)));
    v->name = "testad_clip";
    v->x = 0;
    v->y = kClipY;
    v->anchorX = v->anchorY = 0.5f;
    v->setAudio(audio_);
    view_ = v;
    Watch alive = life_.watch();
    // The handler captures this and load() is given no watch, so the handler itself checks that
    // the player still lives.
    v->load(path_, [this, alive](const VideoEvent& e) {
      if (alive.alive()) onEvent(e);
    });
  }
  // Stops whichever is running, the clip or its countdown. into_ and onEnd_ are left alone on
  // purpose: the error branch calls stop() and then needs both.
  void stop() override {
    if (fallback_) fallback_->stop();
    if (VideoView* v = view_.get()) {
      v->pause();
      v->removeSelf();
    }
    view_.reset();
  }

 private:
  void onEvent(const VideoEvent& e) {
    if (e.phase == "ready") {
      if (VideoView* v = view_.get()) v->play();
    } else if (e.phase == "ended") {
      // The text takes the place and wording the countdown ends with, so both players finish with
      // the same picture.
      Group* g = into_.get();
      if (g) {
        Text* t = centred(stage_.newText(g, "Reward earned", 0, 330, labelStyle(40, {1, 1, 1, 1})));
        t->name = "testad_earned";
      }
      if (auto f = std::move(onEnd_)) f();
    } else if (e.phase == "error") {
      // The countdown in the clip's place.
      stop();
      Group* g = into_.get();
      if (!g) return;
      // The countdown takes over the same group and the pending callback, so the ad's owner gets
      // its reward without knowing that the clip failed.
      fallback_ = makeCountdownPlayer(rt_, stage_, fallbackSeconds_);
      fallback_->start(*g, std::move(onEnd_));
    }
  }
  Runtime& rt_;
  Stage& stage_;
  Audio* audio_;
  std::string path_;
  double fallbackSeconds_;
  Ref<Group> into_;
  Ref<VideoView> view_;
  std::unique_ptr<RewardedPlayer> fallback_;
  std::function<void()> onEnd_;
  LifeToken life_;
};

}  // namespace

std::unique_ptr<RewardedPlayer> makeClipPlayer(Runtime& rt, Stage& stage, Audio* audio, std::string path,
                                               double fallbackSeconds) {
  return std::make_unique<ClipPlayer>(rt, stage, audio, std::move(path), fallbackSeconds);
}

std::unique_ptr<RewardedPlayer> makeCountdownPlayer(Runtime& rt, Stage& stage, double seconds) {
  return std::make_unique<CountdownPlayer>(rt, stage, seconds);
}

// One kind of one client: loaded or not, a load on its way, the view on the screen.
struct StandInAdClient::Slot {
  AdBehaviour behaviour;
  // Set by a load that finds an ad or by setLoaded(); cleared when a full-screen ad is shown.
  bool loaded = false;
  // Empty means the ad serves every placement, see isLoaded().
  std::string loadedPlacement;
  // Not touched by closeView(): hiding an ad leaves a load under way running.
  TimerId loadTimer = 0;
  // Null means that no ad of this kind is on the screen.
  Ref<Group> view;
  // Outlives the view, because closeView() reports the closing with it after the view is gone.
  std::string shownPlacement;
  // Both belong to the view on the screen and are cancelled with it; 0 means not running.
  TimerId closeTimer = 0, failTimer = 0;
  std::unique_ptr<RewardedPlayer> player;
};

StandInAdClient::StandInAdClient(std::string network, Runtime& rt, Stage& stage, Connection& connection)
    : network_(std::move(network)),
      rt_(rt),
      stage_(stage),
      connection_(connection),
      words_(wordsOf(network_)) {
  // Reads timing_ when a player is made, so a later setTiming() still counts.
  playerFactory_ = [this] { return makeCountdownPlayer(rt_, stage_, timing_.videoSeconds); };
}

StandInAdClient::~StandInAdClient() {
  // Comes first, so that pending timers and posted events find their watch dead. The views must go
  // too, as their touch and key handlers also capture this.
  life_.kill();
  for (auto& [kind, s] : slots_) {
    if (s->player) s->player->stop();
    if (Group* g = s->view.get()) g->removeSelf();
  }
}

// Makes the slot on first use. Slots sit behind unique_ptr and are not erased while the client
// lives, so a returned reference stays good when other kinds are added.
StandInAdClient::Slot& StandInAdClient::slot(std::string_view kind) {
  auto it = slots_.find(kind);
  if (it == slots_.end()) it = slots_.emplace(std::string(kind), std::make_unique<Slot>()).first;
  return *it->second;
}

// The lookup for const queries: asking about a kind never used doesn't create a slot for it.
const StandInAdClient::Slot* StandInAdClient::findSlot(std::string_view kind) const {
  auto it = slots_.find(kind);
  return it == slots_.end() ? nullptr : it->second.get();
}

void StandInAdClient::setBehaviour(std::string_view kind, const AdBehaviour& b) {
  slot(kind).behaviour = b;
}

const AdBehaviour& StandInAdClient::behaviour(std::string_view kind) const {
  // Static because the function returns a reference, which must outlive the call.
  static const AdBehaviour kDefault;
  const Slot* s = findSlot(kind);
  return s ? s->behaviour : kDefault;
}

void StandInAdClient::record(std::string op, const AdRequest& r) {
  calls_.push_back(AdCall{rt_.now(), std::move(op), r.kind, r.placement, r.hasUserConsent, {}});
}

std::vector<AdCall> StandInAdClient::callsOf(std::string_view op) const {
  std::vector<AdCall> out;
  for (const AdCall& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

void StandInAdClient::deliver(const AdEvent& e) {
  if (listener_) {
    AdListener l = listener_;  // the listener may start the client again
    l(e);
  }
}

// Turns one of the network's words into an event. Normally the word goes into phase and the kind
// into type; with phaseInType the word goes into type, phase stays empty and the kind is not told.
// A loaded Vungle video thus arrives as type "cachedAdAvailable", a loaded AdMob one as phase
// "loaded", type "rewardedVideo".
void StandInAdClient::emit(const std::string& word, const std::string& kind, const std::string& placement,
                           bool error, std::string response) {
  AdEvent e;
  e.provider = network_;
  (words_.phaseInType ? e.type : e.phase) = word;
  if (!words_.phaseInType) e.type = kind;
  // AppLovin names its rewarded kind "incentivizedInterstitial" in its failures.
  if (network_ == "applovin" && kind == "rewardedVideo" && word == words_.loadFailed && error)
    e.type = "incentivizedInterstitial";
  // Set to false on success too; only an injected event can leave it absent.
  e.isError = error;
  e.placement = placement;
  e.response = std::move(response);
  if (word == words_.loaded) e.available = true;
  if (words_.phaseInType && word == words_.reward) e.completedView = true;
  // Events come on the loop, never inside the call that caused them.
  rt_.post([this, e] { deliver(e); }, life_.watch());
}

// atMs is an absolute loop time: at 1000, a request for 1200 waits 200 ms and one for 800 waits
// none. The event goes out as given, apart from an empty provider, and changes no slot; the
// listener is the one registered at delivery.
void StandInAdClient::inject(AdEvent e, double atMs) {
  if (e.provider.empty()) e.provider = network_;
  rt_.after(
      std::max(0.0, atMs - rt_.now()), [this, e] { deliver(e); }, life_.watch());
}

void StandInAdClient::init(const AdSettings& settings, std::optional<bool> hasUserConsent,
                           AdListener listener) {
  AdCall c{rt_.now(), "init", {}, {}, hasUserConsent, settings};
  calls_.push_back(std::move(c));
  listener_ = std::move(listener);
  // A start without a consent value keeps the one known before.
  if (hasUserConsent) consent_ = hasUserConsent;
  // Tests the request rather than inited_, so a second call within the start delay doesn't begin a
  // second start. The call has been recorded and the listener replaced by now.
  if (initRequested_) return;
  initRequested_ = true;
  rt_.after(
      timing_.initDelayMs,
      [this] {
        // Set before the event is posted, so a listener that hears of the start already finds
        // isInited() true.
        inited_ = true;
        emit(words_.init, {}, {}, false);
        afterInit();
      },
      life_.watch());
}

// What a network does by itself once started: ironSource tells that rewarded videos are available,
// the generic interface (Vungle) caches its ad.
void StandInAdClient::afterInit() {
  // Filled in by hand, since emit() sets available only for the network's loaded word.
  if (network_ == "ironsource") {
    AdEvent e;
    e.provider = network_;
    e.phase = "availabilityChanged";
    e.type = "rewardedVideo";
    e.isError = false;
    e.available = true;
    rt_.post([this, e] { deliver(e); }, life_.watch());
  }
  // Goes to startLoad() rather than load(), so calls() lists only what the game asked for. The
  // empty placement lets the ad serve any placement.
  if (network_ == "vungle") startLoad("rewardedVideo", {});
}

// An empty placement on either side matches. An ad loaded for "shop" answers true for "shop" and
// for no placement, false for "menu"; one loaded without a placement answers true for all.
bool StandInAdClient::isLoaded(std::string_view kind, std::string_view placement) const {
  const Slot* s = findSlot(kind);
  if (!s || !s->loaded) return false;
  return placement.empty() || s->loadedPlacement.empty() || s->loadedPlacement == placement;
}

// Leaves loadedPlacement as the last successful load set it, so isLoaded() with another placement
// can still be false.
void StandInAdClient::setLoaded(std::string_view kind, bool loaded) {
  slot(kind).loaded = loaded;
}

void StandInAdClient::load(const AdRequest& r) {
  record("load", r);
  if (r.hasUserConsent) consent_ = r.hasUserConsent;
  startLoad(r.kind, r.placement);
}

void StandInAdClient::startLoad(const std::string& kind, const std::string& placement) {
  Slot& s = slot(kind);
  // One load per kind: a new one replaces the pending one, which then reports nothing.
  if (s.loadTimer) rt_.cancel(s.loadTimer);
  s.loadTimer = rt_.after(
      s.behaviour.loadDelayMs,
      [this, kind, placement] {
        // The behaviour and the connection are read now, when the delay is over, so changes made
        // during the wait decide the outcome; only the delay was fixed at the start. A missing
        // connection is reported ahead of a missing fill, and a failure leaves an ad loaded
        // earlier in place.
        Slot& sl = slot(kind);
        sl.loadTimer = 0;
        if (sl.behaviour.noConnection || !connection_.available()) {
          emit(words_.loadFailed, kind, placement, true, "INTERNET_UNAVAILABLE");
        } else if (!sl.behaviour.fill) {
          emit(words_.loadFailed, kind, placement, true, noFillResponse(network_));
        } else {
          sl.loaded = true;
          sl.loadedPlacement = placement;
          emit(words_.loaded, kind, placement, false);
        }
      },
      life_.watch());
}

Group& StandInAdClient::layer() {
  Group& root = stage_.root();
  // Found by name on the root, so all clients on a stage share one layer, and it is made again if
  // it has been removed.
  if (auto* g = dynamic_cast<Group*>(root.find("testad_layer"))) return *g;
  // Over the game's drawing, under the system alerts: where a phone shows a network's view.
  Group* g = stage_.newGroup(&root);
  g->name = "testad_layer";
  g->anchorX = g->anchorY = 0;
  // The new group was added last and would cover the alerts, so the overlay is raised above it
  // again.
  stage_.overlay().toFront();
  return *g;
}

void StandInAdClient::show(const AdRequest& r) {
  record("show", r);
  Slot& s = slot(r.kind);
  // Only the kind's flag counts here; the requested placement isn't compared with the loaded one.
  if (!s.loaded) {
    emit(words_.showFailed, r.kind, r.placement, true, "NOT_LOADED");
    return;
  }
  // Banners stay loaded while shown; a full-screen ad is used up by its show.
  if (r.kind != "banner") s.loaded = false;
  // The view is built at once, while the displayed event is only posted: view() and isVisible()
  // already answer for the ad when the listener hears of it.
  buildView(r.kind, r.placement);
  emit(words_.displayed, r.kind, r.placement, false);
  if (s.behaviour.failAfterShow) {
    // Copied because the timer fires after the caller's request may be gone. The timer has to be
    // set after buildView(), whose closeView() would cancel it.
    const std::string kind = r.kind, placement = r.placement;
    s.failTimer = rt_.after(
        timing_.failDelayMs,
        [this, kind, placement] {
          // Cleared first, so closeView() doesn't cancel the timer that is just firing. The view
          // goes without a closed event; the failure is reported in its place.
          slot(kind).failTimer = 0;
          closeView(kind, false);
          emit(words_.showFailed, kind, placement, true, "SHOW_FAILED");
        },
        life_.watch());
  }
}

void StandInAdClient::buildView(const std::string& kind, const std::string& placement) {
  // At most one view per kind: an older one goes silently, with its timers and player.
  closeView(kind, false);
  Slot& s = slot(kind);
  s.shownPlacement = placement;
  Group& into = layer();
  const float w = stage_.canvas().actualW(), h = stage_.canvas().actualH();
  Group* g = stage_.newGroup(&into);
  g->anchorX = g->anchorY = 0;
  // Set before the player starts and the close timer runs, as their callbacks look the view up
  // through the slot.
  s.view = g;
  const std::string label = "Test ad", name = displayName(network_);
  if (kind == "banner") {
    g->name = "testad_banner";
    // The group's origin is the strip's centre. With a height of 960 and a bottom inset of 34, y
    // is 960 - 34 - 45 = 881 and the strip covers 836 to 926. A negative inset counts as 0.
    g->x = w / 2;
    // Above the bottom inset (a notched phone's home bar), where a network's banner view sits.
    g->y = h - (device_ ? std::max(0.f, device_->insetBottom) : 0.f) - kBannerH / 2;
    centred(stage_.newImage(g, kBannerArt, w, kBannerH));
    Text* t = centred(stage_.newText(g, label, 0, -16, labelStyle(26, {1, 1, 1, 1})));
    t->name = "testad_label";
    Text* n = centred(stage_.newText(g, name, 0, 18, labelStyle(22, {1, 0.95f, 0.7f, 1})));
    n->name = "testad_network";
    // A banner gets no touch cover, key listener, player or close control; it stays until it is
    // hidden, fails or is replaced.
    return;
  }
  const bool video = kind == "rewardedVideo";
  g->name = video ? "testad_video" : "testad_interstitial";
  g->x = w / 2;
  g->y = h / 2;
  // A full-screen ad covers the game and takes every touch.
  RectShape* dim = centred(stage_.newRect(g, 0, 0, w, h));
  dim->fill = {0.05f, 0.05f, 0.08f, 0.92f};
  dim->onTouch = [](const TouchEvent&) { return true; };
  // The listener is bound to the group's life and so ends with the ad. It takes the back key in
  // each phase, but closes only on "up" and only once the close control exists; other keys pass
  // on.
  if (input_)
    input_->addKeyListener(
        [this, kind](const KeyEvent& e) {
          if (e.keyName != "back") return false;
          Group* v = slot(kind).view.get();
          if (e.phase == "up" && v && v->find("testad_close")) closeView(kind, true);
          return true;
        },
        g->watch());
  centred(stage_.newImage(g, video ? kVideoArt : kInterstitialArt, 600, 800));
  Text* t = centred(stage_.newText(g, label, 0, -352, labelStyle(48, {1, 1, 1, 1})));
  t->name = "testad_label";
  Text* n = centred(stage_.newText(g, name, 0, -105, labelStyle(34, {1, 0.95f, 0.7f, 1})));
  n->name = "testad_network";
  if (!video) {
    // closeView() cancels this, so a control due for an ad already gone can't turn up on the next
    // one.
    s.closeTimer = rt_.after(
        timing_.closeDelayMs,
        [this, kind] {
          slot(kind).closeTimer = 0;
          showClose(kind);
        },
        life_.watch());
    return;
  }
  // The network's name over the clip's top band.
  n->y = kClipNameY;
  // An unset factory and one that returns null both end in the countdown, so a rewarded ad always
  // has a player.
  s.player = playerFactory_ ? playerFactory_() : nullptr;
  if (!s.player) s.player = makeCountdownPlayer(rt_, stage_, timing_.videoSeconds);
  s.player->start(*g, [this, kind] {
    const Slot& sl = slot(kind);
    // No view, no reward: an ad taken away before its end pays nothing.
    if (!sl.view) return;
    emit(words_.reward, kind, sl.shownPlacement, false);
    // Vungle tells of the completed view, then of the end, and caches its next ad.
    if (words_.phaseInType) {
      // The closed word is sent here, at the end of the video, which is why closeView() leaves it
      // out for this case.
      emit(words_.closed, kind, sl.shownPlacement, false);
      startLoad(kind, {});
    }
    showClose(kind);
  });
  // The player has just put its clip on top of the name, so the name is raised after start(), not
  // before.
  n->toFront();
}

void StandInAdClient::showClose(const std::string& kind) {
  Slot& s = slot(kind);
  Group* g = s.view.get();
  // Does nothing for an ad already gone or one that has its control, so it may be called more than
  // once.
  if (!g || g->find("testad_close")) return;
  const float w = stage_.canvas().actualW(), h = stage_.canvas().actualH();
  Image* close = centred(stage_.newImage(g, kCloseArt, 64, 64));
  close->name = "testad_close";
  // Measured from the view's centre. On a 640 x 960 canvas this gives (270, -430), which is 50 in
  // from the right and top edges.
  close->x = w / 2 - 50;
  close->y = -h / 2 + 50;
  // Takes each touch phase so that none reaches what lies below, and closes when the finger lifts.
  close->onTouch = [this, kind](const TouchEvent& e) {
    if (e.phase == TouchPhase::Ended) closeView(kind, true);
    return true;
  };
}

// The one way an ad leaves the screen while its client lives: the close control, back key, hide(),
// a failure and a replacing show all end here. report is true only where the player closed the ad.
// With no view up nothing is reported, so a repeated call sends no second closed event.
void StandInAdClient::closeView(const std::string& kind, bool report) {
  Slot& s = slot(kind);
  for (TimerId* t : {&s.closeTimer, &s.failTimer})
    if (*t) {
      rt_.cancel(*t);
      *t = 0;
    }
  // Stopped before the group goes, since the player's clip or text lives inside that group.
  if (s.player) {
    s.player->stop();
    s.player.reset();
  }
  Group* g = s.view.get();
  // The slot is emptied before the group is removed, so anything that asks during the removal
  // finds no ad.
  s.view.reset();
  if (!g) return;
  g->removeSelf();
  // Vungle reported its end with the reward.
  if (report && !(words_.phaseInType && kind == "rewardedVideo"))
    emit(words_.closed, kind, s.shownPlacement, false);
}

void StandInAdClient::hide(std::string_view kind) {
  AdRequest r;
  r.kind = std::string(kind);
  // Recorded even when nothing is on the screen. No closed event follows, because the game took
  // the ad away itself.
  record("hide", r);
  // The kinds come from the map itself, so closeView() finds its slot and adds none during the
  // loop.
  for (auto& [k, s] : slots_)
    if (kind.empty() || k == kind) closeView(k, false);
}

bool StandInAdClient::isVisible() const {
  for (const auto& [k, s] : slots_)
    if (s->view) return true;
  return false;
}

Group* StandInAdClient::view(std::string_view kind) const {
  const Slot* s = findSlot(kind);
  return s ? s->view.get() : nullptr;
}

void StandInAdClient::setHasUserConsent(bool consent) {
  AdRequest r;
  r.hasUserConsent = consent;
  record("consent", r);
  consent_ = consent;
}

// ---------------------------------------------------------------- the seven

AdNetworks::AdNetworks(Runtime& rt, Stage& stage, Connection& connection, const Settings& settings)
    : rt_(rt), stage_(stage), connection_(connection), settings_(settings) {}

AdNetworks::~AdNetworks() = default;

StandInAdClient* AdNetworks::standIn(std::string_view network) {
  // Checked before anything is made, so a misspelt name gives null instead of a client with the
  // default words.
  if (std::find(std::begin(kNames), std::end(kNames), network) == std::end(kNames)) return nullptr;
  auto it = clients_.find(network);
  if (it != clients_.end()) return it->second.get();
  auto c = std::make_unique<StandInAdClient>(std::string(network), rt_, stage_, connection_);
  // Timing, then the default behaviour, then the network's own, kind by kind.
  StandInAdClient::Timing t;
  // A missing or out-of-range number leaves the value as it was and isn't clamped: videoSeconds of
  // 0 keeps the 5 of Timing.
  auto num = [this](const std::string& path, double& out, double lo, double hi) {
    if (auto v = settings_.getNumber(path); v && *v >= lo && *v <= hi) out = *v;
  };
  const std::string base = "ads.standIn.";
  num(base + "initDelayMs", t.initDelayMs, 0, 600000);
  num(base + "closeDelayMs", t.closeDelayMs, 0, 600000);
  num(base + "videoSeconds", t.videoSeconds, 1, 600);
  num(base + "failDelayMs", t.failDelayMs, 0, 600000);
  c->setTiming(t);
  // Writes only the keys that are present, which is what lets one layer of settings lie over
  // another.
  auto read = [&](const std::string& at, AdBehaviour& b) {
    if (auto v = settings_.getBool(at + ".fill")) b.fill = *v;
    num(at + ".loadDelayMs", b.loadDelayMs, 0, 600000);
    if (auto v = settings_.getBool(at + ".failAfterShow")) b.failAfterShow = *v;
    if (auto v = settings_.getBool(at + ".noConnection")) b.noConnection = *v;
  };
  // Later reads win. With default.loadDelayMs 200, networks.vungle.all.fill false and
  // networks.vungle.rewardedVideo.fill true, Vungle's videos load after 200 ms, while its banners
  // find no ad after the same 200 ms.
  for (const char* kind : {"banner", "interstitial", "rewardedVideo"}) {
    AdBehaviour b;
    read(base + "default", b);
    read(base + "networks." + std::string(network) + ".all", b);
    read(base + "networks." + std::string(network) + "." + kind, b);
    c->setBehaviour(kind, b);
  }
  std::string clip = kClip;
  if (auto v = settings_.getString(base + "video")) clip = *v;
  c->setInput(input_);
  c->setDevice(device_);
  // A player set by setRewardedPlayer() before the client was made takes precedence over the clip.
  if (playerFactory_) {
    c->setRewardedPlayer(playerFactory_);
  } else {
    // The clip and the fallback length are fixed when the client is made, but audio_ is read for
    // each new player, so a later setAudio() reaches existing clients.
    c->setRewardedPlayer([this, clip, seconds = t.videoSeconds] {
      return makeClipPlayer(rt_, stage_, audio_, clip, seconds);
    });
  }
  return clients_.emplace(std::string(network), std::move(c)).first->second.get();
}

AdNetworkClient* AdNetworks::client(std::string_view network) {
  return standIn(network);
}

// In order of name, as the map keeps them, not in the order they were made.
std::vector<StandInAdClient*> AdNetworks::made() const {
  std::vector<StandInAdClient*> out;
  for (const auto& [name, c] : clients_) out.push_back(c.get());
  return out;
}

// Kept for clients made later and passed on to those that exist. An ad already on the screen keeps
// the listener it was built with.
void AdNetworks::setInput(Input* input) {
  input_ = input;
  for (auto& [name, c] : clients_) c->setInput(input);
}

void AdNetworks::setDevice(const DeviceProfile* device) {
  device_ = device;
  for (auto& [name, c] : clients_) c->setDevice(device);
}

void AdNetworks::setRewardedPlayer(RewardedPlayerFactory f) {
  playerFactory_ = f;
  for (auto& [name, c] : clients_) c->setRewardedPlayer(f);
}

}  // namespace plat
