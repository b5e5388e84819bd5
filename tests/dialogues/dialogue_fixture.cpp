/*
 * Runs dialogues without the real game scene, on a headless application with the game's shared
 * objects. A dialogue calls the fake host through its reference; the host records the call, then
 * answers with a value the test has set or passes the work to its dialogue registry. The test
 * bench drives the application with touches and frames and reads sounds, alerts, events and coins
 * back from it. The host lives on the stage and uses the game's objects, so it is built last and
 * taken down first.
 */
#include "dialogues/dialogue_fixture.h"

#include <utility>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/services/analytics.h"
#include "platform/system/alerts.h"
#include "platform/system/outbox.h"
#include "play/contentMgr.h"
#include "support/touch.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qptest {

// ---------------------------------------------------------------- the fake game scene

FakeGameHost::FakeGameHost(plat::Group* parent) {
  group_ = plat::platform().stage.newGroup(parent);
  group_->name = "fakeGameScene";
}

FakeGameHost::~FakeGameHost() {
  // Dialogues go first, while the group and the host's records still exist. The group may already
  // have left the stage, in which case its reference reads null.
  registry.instantRemoveAllDialogues();
  if (plat::Group* g = group_.get()) g->removeSelf();
}

void FakeGameHost::note(const std::string& call) {
  calls.push_back(call);
  times_.push_back(plat::platform().runtime.now());
  // The hook runs last, so it already finds the call and its time recorded.
  if (onCall) onCall(call);
}

int FakeGameHost::count(const std::string& call) const {
  int n = 0;
  for (const auto& c : calls) n += c == call;
  return n;
}

std::optional<double> FakeGameHost::lastCallAt(const std::string& call) const {
  // The index is tested before it is lowered, so an unsigned counter can run down to 0: three
  // calls are visited as 2, 1, 0, and an empty list is not entered.
  for (std::size_t i = calls.size(); i-- > 0;)
    if (calls[i] == call) return times_[i];
  return std::nullopt;
}

void FakeGameHost::removeMajorDialogueFromList(const std::string& name) {
  note("removeMajorDialogueFromList(" + name + ")");
  registry.removeMajorDialogueFromList(name);
}

void FakeGameHost::tappedIconAlertButton(const std::string& name, const std::string& label,
                                         const std::string& id) {
  // Stored before the note, so a hook set in onCall can already read the answer.
  iconAnswers.push_back({name, label, id});
  note("tappedIconAlertButton(" + id + ")");
  if (onIconAnswer) {
    onIconAnswer(name, label, id);
    return;
  }
  // An alert that has left the registry in the meantime is not found, and nothing happens.
  if (qp::Dialogue* d = registry.find(name)) d->beginTransition("out", true);
}

bool FakeGameHost::clickedContinueNextLevel(qp::DiEndgame&) {
  note("clickedContinueNextLevel");
  return continueResult;
}

void FakeGameHost::closeShareDialogue(const std::string& name) {
  note("closeShareDialogue(" + name + ")");
  if (registry.find(name)) registry.removeMajorDialogueFromList(name);
}

void FakeGameHost::makeWordHeat(qp::Handcursor* cursor) {
  // Kept as a plain pointer the host does not own, and set before the note so that a hook can use
  // it.
  lastCursor = cursor;
  note("makeWordHeat");
}

void FakeGameHost::makeWordArctic(qp::Handcursor* cursor) {
  lastCursor = cursor;
  note("makeWordArctic");
}

// ---------------------------------------------------------------- the test bench

DialogueTest::DialogueTest() : DialogueTest(AppFixture::Options{}) {}

DialogueTest::DialogueTest(AppFixture::Options options) : f(std::move(options)) {
  game = std::make_unique<qp::App>(f.ctx());
  // The default device counts as notched; the tests start without a notch.
  game->GBL->set("iPhoneX", "false");
  host = std::make_unique<FakeGameHost>(&f.plat().stage.content());
  // Drops the sounds made during the start, so the first call of sounds() reports only the test's
  // own.
  f.audio().clear();
}

DialogueTest::~DialogueTest() {
  // The dialogues leave with the host while the game still exists. The application is a member
  // declared before both, so it is destroyed after them.
  host.reset();
  // Scenes a test entered are left while the game's objects still exist.
  f.plat().scenes.shutdown();
  f.frames(1);
  game.reset();
}

void DialogueTest::touch(plat::TouchPhase phase, float x, float y) {
  qptest::touch(f.plat(), phase, x, y);
}

bool DialogueTest::tapObject(const plat::DisplayObject* obj) {
  return qptest::tapObject(f.plat(), obj);
}

plat::DisplayObject* DialogueTest::find(const std::string& name) {
  return f.plat().stage.root().find(name);
}

bool DialogueTest::tapName(const std::string& name) {
  return tapObject(find(name));
}

std::vector<std::string> DialogueTest::sounds() {
  return f.takeSounds();
}

std::vector<std::string> DialogueTest::alertTitles() {
  std::vector<std::string> out;
  for (const auto& r : f.session().alerts().history()) out.push_back(r.title);
  return out;
}

std::vector<std::string> DialogueTest::analyticsEvents() {
  std::vector<std::string> out;
  // A record without an event name gives an empty string, so the result keeps one entry per
  // record.
  for (const auto& r : plat::readJsonLines(f.ctx().analytics.filePath())) out.push_back(r.value("event", ""));
  return out;
}

int DialogueTest::coins() {
  return game->contentMgr->returnMainLevelsCompleted().coins;
}

void DialogueTest::setProgress(int completed, int c) {
  ASSERT_TRUE(game->contentMgr->writeMainLevelCounter(completed, c));
}

qp::StatusBar* DialogueTest::makeStatusBar() {
  return qp::StatusBar::create(host->sceneGroup(), qp::StatusBarParent{}, "game", 0, "qx");
}

qp::Button* DialogueTest::addBoardButton(float x, float y, int& presses) {
  qp::ButtonOptions o;
  o.baseName = "gfx/btn/clear_btn";
  o.defaultW = 64;
  o.defaultH = 64;
  o.x = x;
  o.y = y;
  // The counter is captured by reference and must outlive the button. Only the release adds 1, so
  // a press that is never released on the button is not counted.
  o.onEvent = [&presses](const qp::ButtonEvent& e, qp::Button&) {
    presses += e.phase == "release";
    return true;
  };
  return qp::ui::newButton(host->sceneGroup(), std::move(o));
}

}  // namespace qptest
