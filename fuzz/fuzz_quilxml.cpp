// The puzzle-file reader: any bytes give a record without a crash; a record is either a parse
// error with no field or a flat record whose lists follow their texts; a playable record keeps
// the limits the board and the answer rows rely on; and the fields written back as a flat file
// read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrayUtils.h"
#include "fuzz_input.h"
#include "play/xml_parse.h"

namespace {

bool isFieldName(std::string_view s) {
  if (s.empty() || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string escaped(std::string_view v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qpfuzz::quietText(data, size);
  const qp::PuzzleRecord r = qp::parseQuilXML(text, size % 7 == 0);
  const qp::Playability p = qp::isPlayablePuzzle(r);
  if (p.playable != p.reason.empty()) __builtin_trap();

  if (r.IsParseError) {
    if (!r.fields.empty() || !r.Answers.empty() || !r.AlphaLetters.empty() || p.playable) __builtin_trap();
    return 0;
  }
  if (r.AnswerArray != qp::split(r.Answers, ',') || r.LetterArray != qp::split(r.AlphaLetters, ','))
    __builtin_trap();
  if (r.PuzzleType != r.field("PuzzleType").value_or("qx")) __builtin_trap();

  if (p.playable) {
    if (r.LetterArray.empty() || r.LetterArray.size() > std::size_t(qp::kMaxPuzzleLetters)) __builtin_trap();
    if (r.AnswerArray.empty()) __builtin_trap();
    std::size_t answerLetters = 0;
    for (const std::string& a : r.AnswerArray) {
      if (a.empty() || a.size() > std::size_t(qp::kMaxAnswerLength)) __builtin_trap();
      answerLetters += a.size();
    }
    if (answerLetters > r.LetterArray.size()) __builtin_trap();
    for (const std::string& t : r.LetterArray)
      if (t.size() != 1 || t[0] < 'A' || t[0] > 'Z') __builtin_trap();
  }

  // The fields with names of the flat form, written back as a flat file, read back the same.
  std::string flat = "<puzzle>\n";
  qp::PuzzleRecord expect;
  for (const auto& [k, v] : r.fields) {
    if (!isFieldName(k) || v.find('\0') != std::string::npos) continue;
    flat += "  <" + k + " v=\"" + escaped(v) + "\"/>\n";
    expect.fields[k] = v;
  }
  flat += "</puzzle>\n";
  const qp::PuzzleRecord again = qp::parseQuilXML(flat, false);
  if (again.IsParseError || again.fields != expect.fields) __builtin_trap();
  return 0;
}
