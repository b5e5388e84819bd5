#pragma once
// The answer rows' test bench: a session with the game's shared objects, a fake game scene that
// records what the rows tell it, and a fake letter board that keeps its word and found tiles as
// the real board does. The rows are built as the game scene builds them (top-left mode).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "platform/display/stage.h"
#include "platform/runtime/life.h"
#include "play/answerGroup.h"
#include "play/boardHost.h"
#include "play/oneAnswer.h"
#include "play/xml_parse.h"
#include "support/app_fixture.h"
#include "ui/flyLetter.h"
#include "ui/uiEnv.h"

namespace qptest {

// The scene the rows report to: records the calls it gets.
struct FakeHost : qp::BoardHost {
  plat::Group* scene = nullptr;
  std::vector<std::string> calls;
  plat::LifeToken life;
  std::function<void()> onCompleted;

  plat::Group* sceneGroup() override { return scene; }
  void possiblyHideTobrinHint() override { calls.push_back("possiblyHideTobrinHint"); }
  void savePresentGameState(const std::string& tag) override { calls.push_back("save " + tag); }
  void wipeSavedGame(const std::string& tag) override { calls.push_back("wipe " + tag); }
  void shakeRearrangeEnded() override {}
  void showHelperMenuDialogue() override {}
  void showSkippingIconAlert() override {}
  void tappedShareButtonDuringPuzzle() override {}
  void wordHeatCompleted() override {}
  void wordWaveCompleted() override {}
  void wordArcticCompleted() override {}
  void playerCompletedLevel() override {
    calls.push_back("playerCompletedLevel");
    if (onCompleted) onCompleted();
  }
};

// A letter board reduced to what the rows see of it: tiles with letters and places, its word
// and found tiles kept as the real board keeps them, and a log of the calls.
struct FakeBoard : plat::Group, qp::AnswerBoard {
  explicit FakeBoard(plat::Stage* s) : plat::Group(s) {}

  std::vector<std::string> letters;  // tile k's letter at k - 1
  std::vector<std::string> clicked, used;
  std::vector<std::string> calls;
  std::vector<std::string> arrived;
  qp::AnswerGroup* rows = nullptr;

  static std::string tileName(int k) { return qp::padLeadCharacters("0", 3, k).insert(0, "let_"); }
  int index(const std::string& name) const {
    for (std::size_t k = 0; k < letters.size(); ++k)
      if (tileName(int(k + 1)) == name) return int(k);
    return -1;
  }

  // What a tap on tile k does on the real board.
  qp::LetterTypedResult tap(int k) {
    const std::string t = tileName(k);
    qp::LetterTypedResult r = rows->newLetterTyped(t, letters[std::size_t(k - 1)]);
    if (r.result == "TOOLONG") return r;
    clicked.push_back(t);
    if (r.result != "OK") rows->answerCompleted(r.result);
    return r;
  }

  void currentAnswerCompleted(const std::string& result) override {
    calls.push_back("currentAnswerCompleted " + result);
    for (auto it = clicked.rbegin(); it != clicked.rend(); ++it) used.push_back(*it);
    clicked.clear();
  }
  void letterDeletedActiveWord(const std::string& tile, const std::string& letter) override {
    calls.push_back("letterDeletedActiveWord " + tile + " " + letter);
    clicked.erase(std::remove(clicked.begin(), clicked.end(), tile), clicked.end());
  }
  std::optional<qp::TileBox> returnTileSceneBox(const std::string& tile) const override {
    const int k = index(tile);
    if (k < 0) return std::nullopt;
    return qp::TileBox{100.0 + 80 * k, 800, 80, 80};
  }
  std::optional<std::string> returnTileLetter(const std::string& tile) const override {
    const int k = index(tile);
    if (k < 0) return std::nullopt;
    return letters[std::size_t(k)];
  }
  std::vector<std::string> returnClickedPropArray() const override { return clicked; }
  std::vector<std::string> returnUsedPropArray() const override { return used; }
  void flyLetterArrived(const std::string& name) override { arrived.push_back(name); }
};

inline qp::PuzzleRecord puzzle(const std::string& answers, const std::string& letters,
                               const std::string& type = "qx") {
  qp::PuzzleRecord p;
  p.PuzzleType = type;
  p.Answers = answers;
  p.AlphaLetters = letters;
  qp::makeAnswerArray(p);
  qp::makeLetterArray(p);
  return p;
}

// The letters of the answers joined by ",", repeated `times` (tiles for every word of a case).
inline std::string tilesOf(const std::string& answers, int times = 1) {
  std::string out;
  for (int i = 0; i < times; ++i)
    for (char c : answers)
      if (c != ',') out += (out.empty() ? "" : ",") + std::string(1, c);
  return out;
}

class AnswerGroupTest : public ::testing::Test {
 protected:
  AnswerGroupTest() {
    host.scene = stage().newGroup(nullptr);
    host.scene->name = "scene";
    f.audio().clear();
  }
  ~AnswerGroupTest() override { app.reset(); }

  plat::Stage& stage() { return f.plat().stage; }
  plat::Tweens& tweens() { return f.plat().runtime.tweens(); }

  // Builds the rows and a board for the puzzle, as the game scene does (top-left mode).
  qp::AnswerGroup* build(const qp::PuzzleRecord& p) {
    qp::uienv::setGlobalAnchorPoints("topleft");
    return link(qp::AnswerGroup::create(host.scene, p, hostRef(), p.PuzzleType), p.LetterArray);
  }
  qp::BoardHostRef hostRef() { return qp::BoardHostRef(&host, host.life.watch()); }
  // A board of these tiles for rows just built; play goes on in the centre mode.
  template <class G>
  G* link(G* built, const std::vector<std::string>& letters) {
    rows = built;
    board = static_cast<FakeBoard*>(host.scene->insert(std::make_unique<FakeBoard>(&stage())));
    board->letters = letters;
    board->rows = rows;
    rows->registerObjects(board, nullptr);
    qp::uienv::setGlobalAnchorPoints("center");
    return built;
  }
  // Taps tile k of every letter of the word, taking the first free tile with that letter.
  std::vector<std::string> type(const std::string& word) {
    std::vector<std::string> results;
    for (char c : word) {
      int k = 0;
      for (std::size_t i = 0; i < board->letters.size() && !k; ++i) {
        const std::string t = FakeBoard::tileName(int(i + 1));
        if (board->letters[i] == std::string(1, c) && qp::returnArrayPos(board->clicked, t) < 0 &&
            qp::returnArrayPos(board->used, t) < 0)
          k = int(i + 1);
      }
      if (!k) {
        ADD_FAILURE() << "no free tile for " << c;
        return results;
      }
      results.push_back(board->tap(k).result);
    }
    return results;
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const std::string& p : f.audio().played()) {
      std::string n = std::filesystem::path(p).filename().string();
      n = n.substr(3, n.size() - 3 - 8);  // zz_<name>_wav.wav
      out.push_back(n);
    }
    f.audio().clear();
    return out;
  }
  std::vector<std::string> rowTexts(int i) {
    std::vector<std::string> out;
    qp::OneAnswer* r = rows->row(i);
    for (int j = 1; r && j <= r->answerLength(); ++j) out.push_back(r->boxText(j)->text());
    return out;
  }
  static std::vector<std::string> chars(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.push_back(std::string(1, c));
    return out;
  }
  int flyingLetters() const {
    int n = 0;
    for (int i = 0; i < host.scene->numChildren(); ++i)
      if (dynamic_cast<qp::FlyLetter*>(host.scene->child(i))) ++n;
    return n;
  }

  qptest::AppFixture f;
  std::unique_ptr<qp::App> app = std::make_unique<qp::App>(f.ctx());
  FakeHost host;
  qp::AnswerGroup* rows = nullptr;
  FakeBoard* board = nullptr;
};

}  // namespace qptest
