// The game scene during play: the shake listener, the new-type alert, the shake reminder, the
// need-help alerts, the host's special hint, the helpers menu and the earn-coins prompt.
#include <cmath>

#include "ads/adMgr.h"
#include "dialogues/di_helpermenu.h"
#include "dialogues/di_tobrinhint.h"
#include "dialogues/type_overlay.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/soundMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/answerGroup.h"
#include "play/gamescreen.h"
#include "play/letterGroup.h"
#include "ui/statusBar.h"

namespace qp {

namespace {

void sound(const char* name) {
  if (hasApp() && app().sounds) app().sounds->play(name);
}

int puzzleNumberOf(const std::optional<PuzzleInfo>& info) {
  return info ? int(stripZeroesReturnNum(info->numberstring)) : 0;
}

const std::string kQuote = "\"";

}  // namespace

// ---------------------------------------------------------------- the board's calls

void Gamescreen::possiblyHideTobrinHint() {
  if (auto* p = registry.findAs<DiTobrinhint>("tobrinhint")) p->possiblySlideOutWhenTyping();
}

void Gamescreen::shakeRearrangeEnded() {
  nowShaking = false;
}

std::pair<int, int> Gamescreen::checkNumAnswersCompleted() {
  if (AnswerGroup* r = answerGroup()) return r->returnNumAnswersCompleted();
  return {0, 0};
}

// ---------------------------------------------------------------- shake listener

void Gamescreen::setShakeListener(bool on) {
  if (!hasApp()) return;
  plat::Input& in = app().platform.input;
  if (on) {
    if (!shakeListener_) {
      in.setAccelerometerInterval(30);
      shakeListener_ = in.addShakeListener([this] { onShake(); }, watch());
    }
    shakeListenerOn = true;
  } else {
    if (shakeListener_) {
      in.removeShakeListener(shakeListener_);
      shakeListener_ = 0;
      in.setAccelerometerInterval(10);
    }
    shakeListenerOn = false;
  }
}

void Gamescreen::onShake() {
  if (nowShaking) return;
  nowShaking = true;
  sound("success3");
  if (LetterGroup* b = letterGroup())
    b->shakeRandomPositionLetters();
  else
    nowShaking = false;
}

// ---------------------------------------------------------------- shake reminder

void Gamescreen::setDelayToPossiblyAlertForShake() {
  App& a = app();
  const int L = a.prefObject->returnShakingReminderLevel();
  const int n = puzzleNumberOf(puzzleInfo);
  if (L <= n && n < 300) {
    cancelTimer(shakeReminderTimer_);
    shakeReminderTimer_ = rt().after(
        kShakeReminderMs, [this] { showShakeReminder(); }, watch());
    a.prefObject->setNewShakingReminder(n);
  }
}

void Gamescreen::showShakeReminder() {
  shakeReminderTimer_ = 0;
  sound("gliphup1");
  App& a = app();
  a.Constants->gameStage = "alertshowing";
  const int n = puzzleNumberOf(puzzleInfo);
  const bool early = n < 10;
  const std::string title = early ? "SHAKE TO SCRAMBLE" : "SHAKE REMINDER";
  const std::string text =
      early
          ? "Letters display alphabetically.\nShake your device FIRMLY to scramble the letter order. Or use "
            "the RED button below.\nThis might help you spot words!"
          : "Remember, you can shake your device FIRMLY to scramble the letters. Or use the RED button "
            "below.\nThis might help you spot words!";
  showAlert(title, text, {"OK"}, [](int) {
    sound("click");
    app().Constants->gameStage = "game";
  });
}

// ---------------------------------------------------------------- new-type alert

void Gamescreen::setAlertForNewPuzzleType() {
  killNewTypeAlertTimerIfExists();
  newTypeTimer_ = rt().after(
      kNewTypeAlertMs, [this] { showNewTypeAlert(); }, watch());
}

void Gamescreen::killNewTypeAlertTimerIfExists() {
  cancelTimer(newTypeTimer_);
}

std::pair<std::string, std::string> Gamescreen::newTypeAlertText(const std::string& type) {
  const Record& rec = app().Constants->game.at("typedata_" + type);
  const std::string code = rec.strOr("code", type);
  const std::string name = rec.strOr("name", type);
  std::string text;
  if (type == "qx") {
    text = "QUILLOP\nThis is the first puzzle\nwith the answer type\n " + kQuote + "Quillop." + kQuote +
           "\n" + "The code for these puzzles is " + kQuote + code + "." + kQuote + "\n\n";
  } else {
    std::string upper = name;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    text = upper + "\nThis is the first puzzle\nwith the answer type " + kQuote + name + "." + kQuote + "\n" +
           "The code for " + name + " is " + kQuote + code + "." + kQuote + "\n\n";
  }
  text +=
      "Tobrin would like to\nintroduce this new puzzle\ntype in a quick video.\n\nWould you like to watch?";
  return {"New Puzzle Type: " + code, text};
}

void Gamescreen::showNewTypeAlert() {
  newTypeTimer_ = 0;
  if (TypeOverlay* t = typeOverlay()) t->handCursorCircleTypeButton();
  sound("gliphup1");
  auto [title, text] = newTypeAlertText(puzzleData.PuzzleType);
  app().Constants->gameStage = "alertshowing";
  showAlert(title, text, {"NO THANKS", "WATCH NOW"}, [this](int k) {
    if (TypeOverlay* t = typeOverlay()) t->killHandCursor();
    if (k == 2) {
      sound("success3");
      toggleGameAndButtons(false);
      if (TypeOverlay* t = typeOverlay()) t->showTobrinFirstTimeThisType();
    } else {
      sound("click");
      toggleGameAndButtons(true);
      setDelayToAlertForNeedHelp(needHelpDelayTime);
    }
  });
}

// ---------------------------------------------------------------- need-help alerts

std::vector<std::string> Gamescreen::needHelpKinds(const std::string& lastKind, int skippedCount) {
  const bool full = skippedCount >= 3;
  if (lastKind == "skip") return {"helpers", "helpers", "social"};
  if (lastKind == "helpers")
    return full ? std::vector<std::string>{"social", "social", "social", "helpers"}
                : std::vector<std::string>{"skip", "skip", "social"};
  if (lastKind == "social")
    return full ? std::vector<std::string>{"social", "helpers", "helpers", "helpers"}
                : std::vector<std::string>{"skip", "skip", "helpers", "helpers"};
  return full ? std::vector<std::string>{"helpers", "helpers", "helpers", "social"}
              : std::vector<std::string>{"skip", "skip", "skip", "helpers", "helpers", "social"};
}

const std::array<std::string, 3>& Gamescreen::needHelpTitles(const std::string& kind) {
  static const std::array<std::string, 3> helpers{"TOUGH ONE?", "CHALLENGING!", "HARD ONE?"};
  static const std::array<std::string, 3> skip{"DIFFICULT PUZZLE?", "ARE YOU PUZZLED?", "TIME TO SKIP?"};
  static const std::array<std::string, 3> social{"ASK A FRIEND!", "USE A LIFELINE!", "REACH OUT!"};
  return kind == "helpers" ? helpers : kind == "skip" ? skip : social;
}

const std::array<std::string, 3>& Gamescreen::needHelpTexts(const std::string& kind) {
  static const std::array<std::string, 3> helpers{
      "Is this puzzle a bit difficult?\nClick the STAR Button and\nchoose TOBRIN'S SPECIAL HINT\nif you'd "
      "like an "
      "assist.\nThanks for playing!\n\n--    Tobrin    --",
      "Enjoying the challenge?\nI have a SPECIAL HINT for\nyou if you'd like some help.\nTap the STAR "
      "button.\nHave "
      "fun!\n\n--    Tobrin    --",
      "This one is not easy!\nThere are SPECIAL HINTS\n& other \"helpers\" available.\nJust tap the STAR "
      "button.\nI'm happy you're playing!\n\n--    Tobrin    --"};
  static const std::array<std::string, 3> skip{
      "Is this puzzle stumping you?\nYou may SKIP puzzles (up to 3) and solve them later.\nTap the RABBIT to "
      "skip!\n\n--    Tobrin    --",
      "Is this answer eluding you?\nYou may SKIP puzzles (up to 3) and solve them later.\nTap the RABBIT to "
      "skip "
      "this puzzle!\n\n--    Tobrin    --",
      "This is a pretty tough puzzle.\nTap the RABBIT to skip this puzzle!\nIf you wish, come back and solve "
      "it "
      "later.\n\n--    Tobrin    --"};
  static const std::array<std::string, 3> social{
      "Do you have puzzling friends?\nPuzzling family members?\nMaybe they can help you solve this one.\nTap "
      "the "
      "TALKING HEADS to send this puzzle to friends!\n\n--    Tobrin    --",
      "You can send this puzzle to friends and family.\nIt's fun to share a challenge.\nTap the TALKING "
      "HEADS to "
      "send this puzzle to friends!\n\n--    Tobrin    --",
      "This is quite a tough puzzle.\nTap the TALKING HEADS to send this puzzle to friends or "
      "family!\nSolving "
      "puzzles together is fun!\n\n--    Tobrin    --"};
  return kind == "helpers" ? helpers : kind == "skip" ? skip : social;
}

void Gamescreen::setDelayToAlertForNeedHelp(std::optional<int> delay) {
  killNeedHelpAlertTimerIfExists();
  App& a = app();
  const std::vector<std::string> kinds =
      needHelpKinds(lastAlertType, a.contentMgr->skippedPuzzleQuantity("main"));
  lastAlertType = kinds[size_t(rt().random().range(1, int(kinds.size())) - 1)];
  const double ms = delay.value_or(kNeedHelpDefaultMs);
  needHelpDue_ = rt().now() + ms;
  needHelpTimer_ = rt().after(
      ms, [this] { showNeedHelpAlert(); }, watch());
}

void Gamescreen::killNeedHelpAlertTimerIfExists() {
  cancelTimer(needHelpTimer_);
}

bool Gamescreen::needHelpPending() const {
  return needHelpTimer_ && hasApp() && app().platform.runtime.pending(needHelpTimer_);
}

void Gamescreen::showNeedHelpAlert() {
  needHelpTimer_ = 0;
  sound("gliphup1");
  if (LetterGroup* b = letterGroup()) {
    if (lastAlertType == "helpers") {
      b->beginMenuButtonAnimation();
      b->handCursorCircleHelperButton();
    } else if (lastAlertType == "skip") {
      b->handCursorCircleSkipButton();
    } else {
      b->handCursorCircleSocialButton();
    }
  }
  plat::Random& rnd = rt().random();
  const std::string title = needHelpTitles(lastAlertType)[size_t(rnd.range(1, 3) - 1)];
  const std::string text = needHelpTexts(lastAlertType)[size_t(rnd.range(1, 3) - 1)];
  app().Constants->gameStage = "alertshowing";
  showAlert(title, text, {"OK"}, [this](int) {
    sound("click");
    app().Constants->gameStage = "game";
    if (LetterGroup* b = letterGroup()) b->killHandCursor();
    needHelpDelayTime = int(std::int64_t(needHelpDelayTime) * 115 / 100);
    setDelayToAlertForNeedHelp(needHelpDelayTime);
  });
}

// ---------------------------------------------------------------- the host's special hint

void Gamescreen::showTobrinHintPullout() {
  if (tobrinHintShowing) return;
  tobrinHintShowing = true;
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  const Record& rec = C.game.at("hinttobrin");
  const int p = rt().random().range(1, 6);
  float w = float(rec.num("width")), h = float(rec.num("height"));
  if (notch) {
    w = std::floor(w * 1.5f);
    h = std::floor(h * 1.5f);
  }
  killTobrinPeekingIfExists();
  tobrinHintShowing = true;
  auto* img = a.platform.stage.newImage(group_.get(), rec.str("base") + std::to_string(p) + ".png", w, h);
  img->name = "tobrinfigure";
  float fx, fy, tx, ty;
  if (!notch) {
    if (p <= 3) {
      fx = 360 - w / 2, fy = 1224 - h / 2, tx = 512 - w / 2, ty = 1024 - h / 2;
    } else {
      fx = 650, fy = 1224 - h / 2, tx = 350, ty = 1024 - h / 2;
    }
  } else if (p <= 3) {
    fx = 360 - w / 2, fy = 1500 - h / 2, tx = 680 - w / 2, ty = 1250 - h / 2;
  } else {
    fx = 650, fy = 1500 - h / 2, tx = 260, ty = 1250 - h / 2;
  }
  img->x = fx;
  img->y = fy;
  tobrinFigure_ = img;
  moveTobrinFigure(img, tx, ty);
  tobrinOutTimer_ = rt().after(
      kTobrinOutMs, [this] { tobrinFigureOut(); }, watch());
  hintPanelTimer_ = rt().after(
      kHintPanelMs, [this] { openTobrinHintPanel(); }, watch());
  savePresentGameState("#5");
}

void Gamescreen::tobrinFigureOut() {
  tobrinOutTimer_ = 0;
  plat::Image* img = tobrinFigure();
  if (!img) return;
  if (tobrinTween_) rt().tweens().cancel(tobrinTween_);
  const bool notch = app().GBL->getString("iPhoneX") == "true";
  float tx, ty;
  if (!notch) {
    tx = img->x < 300 ? img->x - 460 : img->x + 500;
    ty = img->y + 150;
  } else if (img->x < 250) {
    tx = img->x - 740, ty = img->y + 300;
  } else {
    tx = img->x + 500, ty = img->y + 150;
  }
  plat::Ref<plat::Image> ref(img);
  moveTobrinFigure(img, tx, ty, [this, ref] {
    tobrinPosition_.clear();
    if (plat::Image* i = ref.get()) i->removeSelf();
  });
}

void Gamescreen::moveTobrinFigure(plat::Image* img, float x, float y, std::function<void()> arrived) {
  tobrinPosition_ = "moving";
  plat::TweenParams tp;
  tp.time = kTobrinMoveMs;
  tp.easing = plat::Easing::InOutQuad;
  tp.x = x;
  tp.y = y;
  tp.onComplete = [this, alive = watch(), arrived = std::move(arrived)] {
    if (!alive.alive()) return;
    tobrinTween_ = 0;
    if (arrived) arrived();
  };
  tobrinTween_ = rt().tweens().to(img, tp);
}

void Gamescreen::openTobrinHintPanel() {
  hintPanelTimer_ = 0;
  if (registry.find("tobrinhint") ||
      std::count(registry.openList().begin(), registry.openList().end(), "tobrinhint"))
    removeMajorDialogueFromList("tobrinhint");
  auto* panel =
      DiTobrinhint::create("tobrinhint", DialogueHostRef(static_cast<DialogueHost*>(this), watch()),
                           TobrinHintParams{"TOBRIN'S SPECIAL HINT", unCharSub(puzzleData.TobrinHint)});
  registry.open(panel, false);
  if (plat::Image* f = tobrinFigure()) f->toFront();
}

void Gamescreen::killTobrinPeekingIfExists() {
  tobrinPosition_.clear();
  if (plat::Image* f = tobrinFigure()) {
    if (tobrinTween_ && hasApp()) rt().tweens().cancel(tobrinTween_);
    f->removeSelf();
  }
  tobrinTween_ = 0;
  cancelTimer(tobrinOutTimer_);
  cancelTimer(hintPanelTimer_);
  tobrinFigure_.reset();
  tobrinHintShowing = false;
}

// ---------------------------------------------------------------- helpers

void Gamescreen::purchasedHintLetters() {
  if (AnswerGroup* r = answerGroup()) r->showHintLetters();
  savePresentGameState("#7");
}

void Gamescreen::purchasedColoredLetters() {
  if (lettersNowColored) return;
  lettersNowColored = true;
  if (LetterGroup* b = letterGroup()) {
    b->colorizeLetters();
    b->arrangeLettersByColor();
  }
  savePresentGameState("#6");
}

void Gamescreen::showHelperMenuDialogue() {
  App& a = app();
  a.Constants->gameStage = "helpermenu";
  killNeedHelpAlertTimerIfExists();
  toggleGameAndButtons(false);
  if (StatusBar* s = statusBar()) s->toggleButtons(false);
  auto* menu = DiHelpermenu::create(makeName("menu_"), GameDialogueHostRef(this, watch()), {"HELPERS"});
  registry.open(menu, true);
  if (StatusBar* s = statusBar()) s->toFront();
}

void Gamescreen::closedHelperMenu(DiHelpermenu& /*menu*/) {
  app().Constants->gameStage = "game";
  toggleGameAndButtons(true);
  if (StatusBar* s = statusBar()) s->toggleButtons(true);
}

void Gamescreen::closedHelperMenuCheckForVideo(DiHelpermenu& /*menu*/) {
  app().Constants->gameStage = "game";
  toggleGameAndButtons(true);
  if (StatusBar* s = statusBar()) s->toggleButtons(true);
  if (!decideIfPromptToWatchVideo()) setDelayToAlertForNeedHelp(needHelpDelayTime);
}

bool Gamescreen::decideIfPromptToWatchVideo() {
  App& a = app();
  if (!a.adMgr || alertShownToViewAwardedVideo) return false;
  if (rt().random().range(1, 4) != 2) return false;
  if (a.contentMgr->returnMainLevelsCompleted().coins >= 60) return false;
  a.adMgr->setParentDisplayGroup(this);
  if (!a.adMgr->checkRewardedVideoAvailable()) return false;
  alertShownToViewAwardedVideo = true;
  sound("streakappear");
  cancelTimer(earnCoinsTimer_);
  earnCoinsTimer_ = rt().after(
      kEarnCoinsMs, [this] { showEarnCoinsPrompt(); }, watch());
  return true;
}

void Gamescreen::showEarnCoinsPrompt() {
  earnCoinsTimer_ = 0;
  showAlert(
      "EARN COINS?",
      "Here's a special opportunity!\n\nWatch a short video (or try a free app) to earn some extra coins.",
      {"Video", "No Thanks"}, [this](int k) {
        if (k == 1) {
          sound("success3");
          cancelTimer(videoCallTimer_);
          videoCallTimer_ = rt().after(
              kVideoCallMs,
              [this] {
                videoCallTimer_ = 0;
                App& a = app();
                if (a.adMgr) a.adMgr->showNextAd("video");
                if (a.flurry) a.flurry->logThis("watchedvideoad");
              },
              watch());
        } else {
          sound("click");
        }
      });
}

}  // namespace qp
