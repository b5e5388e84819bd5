// The clue-sentence answer group: AnswerGroup's rows and word for the sentence's answer words,
// with the sentence display above them.
#include <utility>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "play/answerClueGroup.h"
#include "play/xml_parse.h"
#include "ui/uiEnv.h"

namespace qp {

AnswerClueGroup* AnswerClueGroup::create(plat::Group* parent, const PuzzleRecord& /*puzzleData*/,
                                         BoardHostRef gameScreen, std::string_view sentence) {
  uienv::AnchorRestore restore;
  if (restore.noted() != "topleft") uienv::setGlobalAnchorPoints("topleft");

  auto* g = uienv::placeNew<AnswerClueGroup>(parent);
  g->name = "answerGroup";
  g->setGameScreen(std::move(gameScreen));
  g->breakOutClueWords(sentence);
  g->buildParts();
  g->setActive();
  g->createClueDisplay();
  return g;
}

void AnswerClueGroup::resetNewGame(const PuzzleRecord& /*puzzleData*/, std::string_view sentence) {
  clearParts();
  removeClueDisplay();
  breakOutClueWords(sentence);
  buildParts();
  createClueDisplay();
}

void AnswerClueGroup::remove() {
  removeClueDisplay();
  AnswerGroup::remove();
}

void AnswerClueGroup::breakOutClueWords(std::string_view sentence) {
  answerString_ = unCharSub(sentence);
  const std::vector<clue::ClueWord> words = clue::breakOutClueWords(answerString_);
  allWordArray_.clear();
  isThisWordAnswerA_.clear();
  for (const clue::ClueWord& w : words) {
    allWordArray_.push_back(w.text);
    isThisWordAnswerA_.push_back(w.isAnswer);
  }
  std::vector<std::string> answers = clue::clueAnswers(words);
  if (answers.empty())
    plat::log::write("PROBLEM answerClueGroup: no answer word in \"" + answerString_ + "\"");
  // No type: the rows get no hyphen box.
  setAnswers(std::move(answers), "");
}

void AnswerClueGroup::createClueDisplay() {
  const clue::ClueDisplay d = clue::createClueDisplay(this, answerString_);
  // The layout records place the sentence in the scene's frame, not below the rows' start.
  d.ansDisplay->x = -x;
  d.ansDisplay->y = -y;
  ansDisplay_ = d.ansDisplay;
  allXPosArray_ = d.xBeforeWrap;
  allWidthArray_ = d.widths;
  allObjectArray_.assign(d.objects.begin(), d.objects.end());
  textObjectArray_.assign(d.texts.begin(), d.texts.end());
  answerObjectArray_.assign(d.answerGroups.begin(), d.answerGroups.end());
  lineBkgs_.assign(d.lineBkgs.begin(), d.lineBkgs.end());
}

void AnswerClueGroup::removeClueDisplay() {
  if (plat::Group* d = ansDisplay_.get()) d->removeSelf();
  ansDisplay_.reset();
  allObjectArray_.clear();
  textObjectArray_.clear();
  answerObjectArray_.clear();
  lineBkgs_.clear();
  allXPosArray_.clear();
  allWidthArray_.clear();
}

plat::Image* AnswerClueGroup::lineBkg(int l) const {
  if (l < 1 || l > int(lineBkgs_.size())) return nullptr;
  return lineBkgs_[std::size_t(l - 1)].get();
}

double AnswerClueGroup::activeWordY() const {
  const ConstantsHolder& C = uienv::Constants();
  // The table gives the word letters no place of their own: they stand where the plain rows'
  // word stands.
  const double y =
      C.game.at("activeanswerletterspt").numOr("locy", C.game.at("activeanswerbkgpt").numOr("y", 20));
  return numAnswers() == 1 ? y - 26 : y;
}

int AnswerClueGroup::answerSlotFor(const std::string& word) const {
  // A word standing twice in the sentence fills its next open place; only once every place of
  // it is found is it just letters (else such a sentence could never be finished).
  const std::vector<std::string>& answers = answerArray();
  const std::vector<std::string>& found = completedAnswerArray();
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (answers[i] == word && found[i].empty()) return int(i + 1);
  return -1;
}

}  // namespace qp
