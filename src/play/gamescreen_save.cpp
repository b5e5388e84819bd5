// The game scene's saving and restoring, the share capture, the back key, the way back to the
// landing scene and clean.
#include <unistd.h>
#include <algorithm>
#include <atomic>

#include "ads/adMgr.h"
#include "dialogues/di_endgame.h"
#include "dialogues/di_sharegraphic.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/saveGameMgr.h"
#include "frame/startup.h"
#include "frame/syncMgr.h"
#include "platform/display/capture.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "play/answerGroup.h"
#include "play/gamescreen.h"
#include "play/imageHolder.h"
#include "play/letterGroup.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace qp {

namespace {

constexpr const char* kBoardCapture = "boardcapture.png";
constexpr const char* kGameCapture = "gamecapture.png";

std::string docPath(const std::string& name) {
  return app().platform.folders.docPath(name);
}

}  // namespace

// ---------------------------------------------------------------- saving

// The saved level is the puzzle's own number, the one the choice looks the puzzle up by (the
// tutorial's record carries the last level played in its levelnumber, for the end dialogue).
int Gamescreen::savedLevelNumber() const {
  // Gives 0 while no puzzle is loaded; both methods that save through it return before that can
  // matter.
  return puzzleInfo ? int(stripZeroesReturnNum(puzzleInfo->numberstring)) : 0;
}

void Gamescreen::savePresentGameState(const std::string& /*tag*/) {
  if (!puzzleInfo || !hasApp()) return;
  App& a = app();
  // The skip state is read from the shared store at the moment of saving, so those two entries
  // must already describe the puzzle on the board.
  a.saveObject->saveQuillopGame("main", puzzleInfo->shortfilename, savedLevelNumber(), "documents", *this,
                                a.GBL->get("playingSkippedPuzzle"), a.GBL->get("activeSkippedPuzzle"));
}

void Gamescreen::firstSaveOfSpecificSkipPuzzle(const std::string& /*tag*/, bool playing, int n) {
  if (!puzzleInfo) return;
  app().saveObject->saveQuillopGame("main", puzzleInfo->shortfilename, savedLevelNumber(), "documents", *this,
                                    Value(playing), Value(n));
}

void Gamescreen::wipeSavedGame(const std::string& /*tag*/) {
  App& a = app();
  // While a skipped puzzle is played the main file keeps the puzzle in normal order.
  if (a.GBL->getBool("playingSkippedPuzzle")) return;
  a.saveObject->wipeOneGameSaveData("main");
}

bool Gamescreen::isSavedGame() const {
  return app().saveObject->returnIfSavedGame("main");
}

plat::json::Json Gamescreen::returnLetterSaveArray() {
  if (LetterGroup* b = letterGroup()) return b->returnLetterSaveArrays();
  return plat::json::Json::object();
}

plat::json::Json Gamescreen::returnAnswerSaveArray() {
  if (AnswerGroup* r = answerGroup()) return r->returnAnswerSaveArrays();
  return plat::json::Json::object();
}

plat::json::Json Gamescreen::returnHelperSaveArray() {
  // The hint purchases, not the letters of the first row: a longer second answer keeps all of its
  // paid letters.
  const int hints = answerGroup() ? answerGroup()->returnNumHintPurchases() : 0;
  // The order is a contract with restoreSavedGame: entry 0 is the pullout hint, entry 1 the
  // coloured letters, entry 2 the count. A helper record without exactly three entries is ignored
  // there.
  return plat::json::Json::array({tobrinHintShowing, lettersNowColored, hints});
}

void Gamescreen::wipeFailedSave(SaveSource source, int n) {
  App& a = app();
  // A numbered save loses just record n, after which the save object runs its initial logic again;
  // a main save loses the main slot. Other sources leave the files untouched.
  if (source == SaveSource::Numbered) {
    a.saveObject->wipeSavedSkippedGame("main", Value(n));
    a.saveObject->performInitialLogic();
  } else if (source == SaveSource::Main) {
    a.saveObject->wipeOneGameSaveData("main");
  }
}

// The file is copied aside before the slot is emptied: nothing of it is lost, and a copy that
// cannot be written leaves the save where it is.
void Gamescreen::setAsideDamagedMainSave() {
  SaveGameMgr& so = *app().saveObject;
  const std::string path = so.docPath(so.mainFileName());
  const std::optional<std::string> text = plat::io::readText(path);
  // Reading and copying share one exit: if either fails, the slot keeps its content. The copy's
  // name is fixed, so a later damaged save takes the place of an earlier copy.
  if (!text || !plat::io::writeAtomic(path + ".damaged", *text)) {
    plat::log::write("PROBLEM: could not set aside the saved game of an unreadable puzzle: " + path);
    return;
  }
  so.wipeOneGameSaveData("main");
  plat::log::write("The saved game of an unreadable puzzle is kept as " + path + ".damaged");
}

// ---------------------------------------------------------------- restoring

bool Gamescreen::restorePending() const {
  // The timers are looked up through the app, so without one nothing counts as pending. A slot of
  // 0 is empty; the callbacks in restoreSavedGame zero their slot as they start.
  if (!hasApp()) return false;
  for (plat::TimerId t : restoreTimers_)
    if (t && app().platform.runtime.pending(t)) return true;
  return false;
}

// Puts letters and answers back at once, then replays bought help by timers. False means a group
// is missing, the save is no object or a group refused its part. True can come back while timers
// still wait, which restorePending tells. afterTimers runs only when there was help to replay, so
// a caller must not count on it after every success.
bool Gamescreen::restoreSavedGame(const plat::json::Json& save, int /*n*/,
                                  std::function<void()> afterTimers) {
  LetterGroup* b = letterGroup();
  AnswerGroup* r = answerGroup();
  if (!b || !r || !save.is_object()) return false;
  const auto part = [&](const char* key) {
    const auto it = save.find(key);
    return it != save.end() ? *it : plat::json::Json::object();
  };
  if (!b->restoreSavedGame(part("letterarray"))) return false;
  if (!r->restoreSavedGame(part("answersarray"))) return false;

  const auto it = save.find("helperinfo");
  if (it == save.end() || !it->is_array() || it->size() != 3) return true;
  const auto& hi = *it;
  const bool H = hi[0].is_boolean() && hi[0].get<bool>();
  const bool C = hi[1].is_boolean() && hi[1].get<bool>();
  // With a longest answer of 7, a stored 12 becomes 7 and a stored -3 becomes 0. The clamp works
  // on 64 bits, so a huge stored number is cut before it is narrowed to int.
  const int longest = r->longestAnswer();
  // The count of hint purchases, clamped to what this puzzle's longest answer can take.
  const int k =
      hi[2].is_number_integer() ? int(std::clamp<std::int64_t>(hi[2].get<std::int64_t>(), 0, longest)) : 0;
  if (!H && !C && k == 0) return true;

  // Timers of an earlier restore would otherwise replay their help on top of this one.
  for (auto& t : restoreTimers_) cancelTimer(t);
  toggleGameAndButtons(false);
  // No prompt can start during the restore: the type button waits too.
  setTypeButtonActive(false);
  // Each kind of help pushes the next step back. With all three, the hints come at 2500 ms, the
  // pullout at 3000, the colours at 4000 and the finish at 5000; with colours alone, the finish
  // comes at 3500.
  double t = 2500;
  if (k > 0) {
    restoreTimers_[0] = rt().after(
        t,
        [this, k] {
          restoreTimers_[0] = 0;
          // The count as the store holds it now, clamped again to this puzzle.
          int count = k;
          const plat::json::Json& slot = app().saveObject->returnSavedQuillopData("main");
          const auto h = slot.find("helperinfo");
          // If the stored record is gone or malformed by now, the k worked out earlier stands. A
          // stored 20 with a longest answer of 6 is cut to 16 here and to 6 below.
          if (h != slot.end() && h->is_array() && h->size() == 3 && (*h)[2].is_number_integer())
            count = int(std::clamp<std::int64_t>((*h)[2].get<std::int64_t>(), 0, 16));
          AnswerGroup* rows = answerGroup();
          if (!rows) return;
          count = std::min(count, rows->longestAnswer());
          for (int i = 0; i < count; ++i) rows->showHintLetters();
        },
        watch());
    t += 500;
  }
  if (H) {
    restoreTimers_[1] = rt().after(
        t,
        [this] {
          restoreTimers_[1] = 0;
          showTobrinHintPullout();
        },
        watch());
    t += 1000;
  }
  if (C) {
    restoreTimers_[2] = rt().after(
        t,
        [this] {
          restoreTimers_[2] = 0;
          purchasedColoredLetters();
        },
        watch());
    t += 1000;
  }
  // This step closes the wait. A caller that passes afterTimers takes over the duty of switching
  // the board and buttons back on, as that happens here only when no callback was given.
  restoreTimers_[3] = rt().after(
      t,
      [this, afterTimers = std::move(afterTimers)] {
        restoreTimers_[3] = 0;
        setTypeButtonActive(true);
        if (afterTimers)
          afterTimers();
        else
          toggleGameAndButtons(true);
      },
      watch());
  return true;
}

// ---------------------------------------------------------------- share

void Gamescreen::tappedShareButtonDuringPuzzle() {
  // Must be set before the capture starts: shareFailed and closeShareDialogue use it to decide
  // whether the board or the end dialogue gets its buttons back.
  isGameEnd = false;
  toggleGameAndButtons(false);
  beginCapture();
}

void Gamescreen::tappedShareButtonAtGameEnd(DiEndgame& /*caller*/) {
  isGameEnd = true;
  beginCapture();
}

void Gamescreen::beginCapture() {
  // Old files go first because the later steps take a file's existence as proof that this share's
  // capture worked; the result of captureImageToGraphic is not looked at.
  plat::io::removeFile(docPath(kBoardCapture));
  plat::io::removeFile(docPath(kGameCapture));
  if (ImageHolder* p = imageGroup()) p->captureImageToGraphic();
  // One timer field serves both waits of the share, so a repeated call restarts the sequence
  // instead of running two, and clean has a single timer to cancel.
  cancelTimer(captureTimer_);
  captureTimer_ = rt().after(
      kCaptureMs, [this] { composeCapture(); }, watch());
}

void Gamescreen::composeCapture() {
  captureTimer_ = 0;
  App& a = app();
  const std::string board = docPath(kBoardCapture);
  if (!plat::io::exists(board)) {
    shareFailed();
    return;
  }
  // The layout below counts from centres, so the global anchor mode is switched for it. The mode
  // found here is put back after the capture, on failure as well as success.
  const std::string noted = a.GBL->getString("anchors");
  if (noted != "center") setGlobalAnchorPoints("center");
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const Record& bgRec = C.dialogue.at("capturegfx");
  const float bw = float(bgRec.num("width")), bh = float(bgRec.num("height"));
  plat::Group* g = st.newGroup(group_.get());
  g->name = "gamecapture_group";
  st.newImage(g, bgRec.str("gfx"), bw, bh);
  plat::Text::Style style;
  style.font = C.Franklin;
  style.size = 15;
  style.boxWidth = 250;
  style.align = plat::Align::Center;
  style.color = {0, 0, 0, 1};
  // Offsets run from the middle of the group: the 250-wide text box centred on -142 covers -267 to
  // -17, and the 260-wide picture centred on 142 covers 12 to 272, so the two do not overlap.
  auto* text = st.newText(g, returnPuzzleTextDescription(), -142, 30, style);
  text->name = "gamecapture_text";
  auto* pic = st.newImage(g, board, 260, 260);
  pic->x = 142;
  pic->y = 0;
  // The sum comes to half the screen width, which centres the graphic; vertically 5 units stay
  // free above it, so a height of 300 gives a y of 155.
  g->x = (float(C.actualW) - bw) / 2 + bw / 2;
  g->y = 5 + bh / 2;

  static std::atomic<unsigned> counter{0};
  const std::string temp = docPath(std::string(".") + kGameCapture + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(counter++) + ".tmp.png");
  bool ok = plat::captureToPng(a.platform, *g, temp);
  std::optional<std::string> bytes;
  // The final name is written only after the drawing has succeeded and proved not empty. The
  // temporary file is removed in either case.
  if (ok) bytes = plat::io::readText(temp);
  plat::io::removeFile(temp);
  ok = bytes && !bytes->empty() && plat::io::writeAtomic(docPath(kGameCapture), *bytes);
  // The group exists for the capture alone and has to stay on the stage until that is done.
  g->removeSelf();
  if (noted != "center" && !noted.empty()) setGlobalAnchorPoints(noted);
  if (!ok) {
    plat::log::write("PROBLEM gamescreen: could not write " + std::string(kGameCapture));
    shareFailed();
    return;
  }
  captureTimer_ = rt().after(
      kCaptureMs, [this] { openSharingDialogue(); }, watch());
}

void Gamescreen::openSharingDialogue() {
  captureTimer_ = 0;
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  const std::string service = C.isApple ? "activity" : "facebook";
  if (!a.sys.apps.canShowPopup(service) && !a.platform.device.simulator) {
    showAlert("Error",
              C.isApple ? "Can't display the view controller. Are you running iOS 7 or later?"
                        : "Can't display the Social Plugin for Facebook",
              {"OK"}, {});
    shareFailed();
    return;
  }
  if (!plat::io::exists(docPath(kGameCapture))) {
    shareFailed();
    return;
  }
  // The need-help alert must not come up over the share dialogue. During a puzzle,
  // closeShareDialogue and shareFailed start its delay again.
  killNeedHelpAlertTimerIfExists();
  auto* d = DiSharegraphic::create(makeName("sharegraphic_"), GameDialogueHostRef(this, watch()),
                                   kGameCapture, a.platform.folders.documents(), isGameEnd,
                                   puzzleInfo ? puzzleInfo->numberstring : std::string());
  if (!d) {
    shareFailed();
    return;
  }
  registry.open(d, false);
}

void Gamescreen::shareFailed() {
  // Whatever the share turned off comes back on.
  if (isGameEnd) {
    if (auto name = registry.returnDialogueNameBeginsWith("gameend_"))
      if (Dialogue* d = registry.find(*name)) d->toggleButtons(true);
    return;
  }
  toggleGameAndButtons(true);
  // A failure before openSharingDialogue stopped the delay leaves it running, so a new one is
  // started only when none is pending.
  if (!needHelpPending()) setDelayToAlertForNeedHelp(needHelpDelayTime);
}

void Gamescreen::closeShareDialogue(const std::string& name) {
  if (registry.find(name)) removeMajorDialogueFromList(name);
  if (!isGameEnd) {
    setDelayToAlertForNeedHelp(needHelpDelayTime);
    toggleGameAndButtons(true);
  } else if (auto end = registry.returnDialogueNameBeginsWith("gameend_")) {
    if (Dialogue* d = registry.find(*end)) d->toggleButtons(true);
  }
}

std::string Gamescreen::returnPuzzleTextDescription() const {
  return puzzleTextDescription(puzzleData);
}

// Builds the text from the record alone: a title line, the sentence about the answer, one blank
// per letter, an empty line, then the letters.
std::string Gamescreen::puzzleTextDescription(const PuzzleRecord& puzzle) {
  const auto& L = puzzle.LetterArray;
  const int n = int(L.size());
  std::string letters = "Answer Letters: ";
  for (int i = 0; i < n; ++i) {
    std::string up = L[size_t(i)];
    // The cast matters: toupper is undefined for a negative char.
    for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    letters += up;
    // The last two letters are joined by "and", the earlier ones by commas: A, B, C gives "A,B and
    // C". A single letter meets neither branch and stands alone.
    if (i < n - 2) {
      letters += ",";
      // With 12 letters a space follows the tenth comma, as in "I,J, K and L". With 11 the tenth
      // letter is already followed by "and", so this line is not reached for it.
      if (i == 9 && n > 10) letters += " ";
    } else if (i == n - 2) {
      letters += " and ";
    }
  }
  const auto& A = puzzle.AnswerArray;
  const int a = A.empty() ? 0 : int(A[0].size());
  const int b = A.size() < 2 ? 0 : int(A[1].size());
  // The code "sn" shares the synonym text, so it is folded into "sy" before the choice below.
  std::string type = puzzle.PuzzleType == "sn" ? "sy" : puzzle.PuzzleType;
  std::string blanks;
  for (int i = 0; i < a; ++i) blanks += "_ ";
  blanks += type == "hy" ? "  -  " : "     ";
  for (int i = 0; i < b; ++i) blanks += "_ ";
  const std::string as = std::to_string(a), bs = std::to_string(b);
  const std::string clue = "This picture is the clue. The answer is ";
  const std::string firstSecond = "First word has " + as + " letters; second has " + bs + " letters.\n";
  std::string title, body;
  if (type == "qx") {
    title = "QUILLOP";
    body = clue + "two words -- a pair of words that naturally go together. " + firstSecond;
  } else if (type == "ag") {
    title = "ANAGRAMS ANSWER";
    body = clue + "two words spelled differently. Each contains exactly the same letters. Both words have " +
           as + " letters.\n";
  } else if (type == "an") {
    title = "ANTONYMS ANSWER";
    body = clue + "two words which are antonyms (opposites). " + firstSecond;
  } else if (type == "hg") {
    title = "HOMOGRAPHS ANSWER";
    body = clue + "two words spelled the same; but each has an entirely different meaning. Both words have " +
           as + " letters.\n";
  } else if (type == "hp") {
    title = "HOMOPHONES ANSWER";
    body = clue + "2 words pronounced the same. Each has a different meaning. " + firstSecond;
  } else if (type == "hy") {
    title = "HYPHENATED ANSWER";
    body = clue + "a hyphenated word (compound words separated by a hyphen). First part has " + as +
           " letters; second has " + bs + " letters.\n";
  } else if (type == "rh") {
    title = "RHYMING ANSWER";
    body = clue + "two words which rhyme with one another. " + firstSecond;
  } else if (type == "sy") {
    title = "SYNONYMS ANSWER";
    body = clue + "two words which are synonyms (meaning the same). " + firstSecond;
  } else {
    // A type without its own description: the plain two-word form.
    title = "PUZZLE ANSWER";
    body = clue + "two words. " + firstSecond;
  }
  return title + "\n" + body + blanks + "\n\n" + letters;
}

// ---------------------------------------------------------------- back and leaving

void Gamescreen::statusBarClickedBack() {
  if (leaving_ || !hasApp()) return;
  // Raised before the teardown begins, so that a second press during the crossfade changes
  // nothing.
  leaving_ = true;
  App& a = app();
  registry.instantRemoveAllDialogues();
  // savePresentGameState reads both entries, so a save made after this point no longer counts as a
  // skipped puzzle.
  a.GBL->set("playingSkippedPuzzle", false);
  a.GBL->destroy("activeSkippedPuzzle");
  a.saveObject->performInitialLogic();
  playingSkipped = false;
  refreshStatusDisplay();
  a.Constants->gameStage = "landing";
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
  a.platform.scenes.gotoScene("transToLanding", "crossfade");
}

// Offers the key to one taker at a time: dialogues, the enlarged picture, then the status bar's
// button. True means the key was used up; with no taker the app is asked to close, except on the
// simulator, and false is returned.
bool Gamescreen::onKeyEvent(const plat::KeyEvent& e) {
  if (e.keyName != "back" || e.phase != "up") return false;
  if (!built_) {
    // Only the puzzle-problem alert stands: the way back is the one way out.
    statusBarClickedBack();
    return true;
  }
  if (leaving_) return true;
  if (registry.handOverBackKey()) return true;
  if (ImageHolder* p = imageGroup()) {
    // This button counts as active only while the picture is enlarged, so one press shrinks it and
    // the next goes on to the status bar.
    if (p->backBtn.returnButtonActive()) {
      p->backBtn.remoteTriggerButton();
      return true;
    }
  }
  if (StatusBar* s = statusBar()) {
    if (Button* b = s->backBtn.get(); b && b->returnButtonActive()) {
      b->remoteTriggerButton();
      return true;
    }
  }
  if (!app().platform.device.simulator) app().platform.input.requestClose();
  return false;
}

// Takes the scene down once; later calls return at once. Timers, the key listener, dialogues and
// alerts are stopped before the groups they could reach are removed, and life_ is killed last, so
// that watches stay alive while the parts are being closed.
void Gamescreen::clean() {
  if (cleaned_) return;
  cleaned_ = true;
  if (!hasApp()) {
    life_.kill();
    return;
  }
  App& a = app();
  for (auto& t : restoreTimers_) cancelTimer(t);
  cancelTimer(earnCoinsTimer_);
  cancelTimer(videoCallTimer_);
  killNeedHelpAlertTimerIfExists();
  killNewTypeAlertTimerIfExists();
  killTobrinPeekingIfExists();
  // returnHelperSaveArray reads these flags, so a save that is to keep the bought help must be
  // made before clean.
  tobrinHintShowing = lettersNowColored = false;
  setShakeListener(false);
  if (keyListener_) a.platform.input.removeKeyListener(keyListener_);
  keyListener_ = 0;
  registry.instantRemoveAllDialogues();
  cancelTimer(shakeReminderTimer_);
  cancelTimer(captureTimer_);
  stopFrameWait();
  for (plat::AlertId id : alerts_) a.sys.alerts.cancel(id);
  alerts_.clear();
  killTutorialObject();
  // ImageHolder::remove ends by taking itself off the stage, so no removeSelf follows here, unlike
  // for the groups below.
  if (ImageHolder* p = imageGroup()) p->remove();
  if (TypeOverlay* t = typeOverlay()) {
    t->remove();
    t->removeSelf();
  }
  if (AnswerGroup* r = answerGroup()) {
    r->remove();
    r->removeSelf();
  }
  if (StatusBar* s = statusBar()) {
    s->remove();
    s->removeSelf();
  }
  if (LetterGroup* b = letterGroup()) {
    b->remove();
    b->removeSelf();
  }
  for (auto* l : {edgeRight_.get(), edgeBottom_.get()})
    if (l) l->removeSelf();
  for (auto* i : {bottomBar_.get(), background_.get()})
    if (i) i->removeSelf();
  // Nothing outside may call a scene that is gone.
  if (a.adMgr && a.adMgr->parentGroup() == static_cast<AdParentScreen*>(this))
    a.adMgr->setParentDisplayGroup(nullptr);
  // Compared first, because another screen may have registered itself by now, and its entry must
  // stay.
  if (a.syncMgr && a.syncMgr->activeScreenObject() == static_cast<SyncActiveScreen*>(this))
    a.syncMgr->setActiveScreenObject(nullptr);
  if (plat::Group* g = group_.get()) g->removeSelf();
  life_.kill();
}

}  // namespace qp
