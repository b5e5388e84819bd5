/*
 * Works out which words of a clue sentence are answers and where each word stands once wrapped,
 * using text and numbers only. breakOutClueWords() marks the words; the caller measures them, and
 * setWordsInRow() and then wrapClueWords() turn the widths into places. Results keep the order and
 * count of their input, except for clueAnswers(), which filters.
 */
#include "play/answerClueGroup.h"

#include <cmath>

#include "play/oneAnswer.h"

namespace qp::clue {

namespace {

// Code points, so that a lone "©" counts as one character.
std::size_t countChars(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are not counted: of C2 A9 only C2 is.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

bool isClueAnswerWord(std::string_view word) {
  if (countChars(word) < 2) return false;
  // Digits and signs do not disqualify a word, so "42" is an answer.
  for (char c : word)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

std::vector<ClueWord> breakOutClueWords(std::string_view sentence) {
  std::vector<ClueWord> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t sp = sentence.find(' ', start);
    const std::string_view w =
        sentence.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
    // An empty sentence still gives one empty, plain word, as does a space at the end.
    out.push_back({std::string(w), isClueAnswerWord(w)});
    if (sp == std::string_view::npos) break;
    start = sp + 1;
  }
  return out;
}

std::vector<std::string> clueAnswers(const std::vector<ClueWord>& words) {
  std::vector<std::string> out;
  for (const ClueWord& w : words)
    if (w.isAnswer) out.push_back(w.text);
  return out;
}

std::vector<WordBox> setWordsInRow(const std::vector<double>& widths) {
  std::vector<WordBox> out;
  double x = 0;
  for (double w : widths) {
    out.push_back({x, w});
    x += w + kWordGap;
  }
  return out;
}

ClueWrap wrapClueWords(const std::vector<WordBox>& words, int visibleW, double barHeight) {
  ClueWrap r;
  r.words.reserve(words.size());
  for (const WordBox& w : words) r.words.push_back({w.x, 0, 0});
  if (words.empty()) return r;
  const auto right = [&](std::size_t i) { return words[i].x + words[i].width; };
  const double W = visibleW;

  // Line 1: from the first word while each right end fits; always the first word.
  std::size_t end = 1;
  while (end < words.size() && right(end) <= kWrapWidth) ++end;
  const double shift1 = std::floor((W - right(end - 1)) / 2);
  for (std::size_t i = 0; i < end; ++i) r.words[i] = {words[i].x + shift1, 0, 1};
  r.lines = 1;
  r.lineBkgY.push_back(0);

  // Lines 2 and 3: measured from their first word, centred, one gap to the left.
  for (int line = 2; line <= kMaxLines && end < words.size(); ++line) {
    const std::size_t first = end;
    const double x0 = words[first].x;
    ++end;
    while (end < words.size() && right(end) - x0 <= kWrapWidth) ++end;
    const double lineW = right(end - 1) - x0;
    const double dx = std::floor((W - lineW) / 2);
    const double dy = barHeight * (line - 1);
    for (std::size_t i = first; i < end; ++i) r.words[i] = {words[i].x - x0 - kWordGap + dx, dy, line};
    r.lines = line;
    r.lineBkgY.push_back(dy);
  }
  return r;
}

std::string clueBarImage(std::string_view base, int i) {
  return OneAnswer::barImage(base, i);
}

}  // namespace qp::clue
