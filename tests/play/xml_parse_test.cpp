/*
 * Feeds puzzle texts held in memory to parseQuilXML and checks both the record that comes back and
 * the verdict isPlayablePuzzle gives on it. The two stages are kept apart: a well-formed text with
 * no answers still reads without an error, and only the playability check refuses it. Tables of
 * cases drive most of the checks, with small builders making flat puzzle texts for the second
 * stage. The last tests cover a record altered after reading and malformed input, which must come
 * back as an unplayable record.
 */
#include "play/xml_parse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/arrayUtils.h"

namespace {

using qp::isPlayablePuzzle;
using qp::parseQuilXML;
using qp::PuzzleRecord;
using Strings = std::vector<std::string>;

constexpr const char* kRhyme =
    "<puzzle><PuzzleType v=\"rh\"/><Answers v=\"HEAT,WAVE\"/><AlphaLetters v=\"H,E,A,T,W,A,V,E\"/>"
    "<ImageFileName v=\"ruvud_00001.jpg\"/><ImageCopyright v=\"Pic Co\"/>"
    "<ImageCopyrightURL v=\"https://example.org/\"/><TobrinHint v=\"Summer weather.\"/></puzzle>";

// Cases fill these members by position, so their order matters. The members from parseError on
// have defaults, which lets a case that expects a clean read and no further fields end after its
// letters.
struct ReaderCase {
  const char* name;
  std::string text;
  std::string type;          // expected PuzzleType
  Strings answers, letters;  // expected AnswerArray, LetterArray
  bool parseError = false;
  std::map<std::string, std::string> fields = {};  // further fields expected with these values
  Strings absent = {};                             // fields that must not be there
};

TEST(XmlParse, ReaderCases) {
  const Strings heatWave{"HEAT", "WAVE"}, tiles{"H", "E", "A", "T", "W", "A", "V", "E"};
  const std::vector<ReaderCase> cases = {
      {"two words and their tiles",
       kRhyme,
       "rh",
       heatWave,
       tiles,
       false,
       {{"ImageFileName", "ruvud_00001.jpg"},
        {"ImageCopyright", "Pic Co"},
        {"ImageCopyrightURL", "https://example.org/"},
        {"TobrinHint", "Summer weather."}}},
      {"no PuzzleType gives qx",
       "<p><Answers v=\"HEAT,WAVE\"/><AlphaLetters v=\"H,E,A,T,W,A,V,E\"/></p>",
       "qx",
       heatWave,
       tiles,
       false,
       {},
       {"PuzzleType"}},
      {"declaration, comments, indentation and single quotes change nothing",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- puzzle 1 -->\n<puzzle>\n\t<PuzzleType v='rh' />\n"
       "  <!-- the answers -->\n  <Answers   v=\"HEAT,WAVE\"/>\r\n  <AlphaLetters "
       "v=\"H,E,A,T,W,A,V,E\"/>\n</puzzle>\n",
       "rh", heatWave, tiles},
      {"an extra child with v is a text field, one without v is none",
       "<p><Answers v=\"HEAT,WAVE\"/><AlphaLetters v=\"H,E,A,T,W,A,V,E\"/><Difficulty v=\"0042\"/><Note/>"
       "<Author name=\"x\"/></p>",
       "qx",
       heatWave,
       tiles,
       false,
       {{"Difficulty", "0042"}},
       {"Note", "Author"}},
      {"entities decode once: &amp; to &, an escaped &#169; stays for the second decoding",
       "<p><Answers v=\"A\"/><AlphaLetters v=\"A\"/><ImageCopyright v=\"&amp;#169; Tom &amp; Co\"/>"
       "<TobrinHint v=\"&quot;Hot&quot; &lt;air&gt; &apos;n&apos;\"/></p>",
       "qx",
       {"A"},
       {"A"},
       false,
       {{"ImageCopyright", "&#169; Tom & Co"}, {"TobrinHint", "\"Hot\" <air> 'n'"}}},
      {"one letter gives one tile", "<p><Answers v=\"I\"/><AlphaLetters v=\"I\"/></p>", "qx", {"I"}, {"I"}},
      {"a later child of the same name wins",
       "<p><PuzzleType v=\"ag\"/><PuzzleType v=\"sy\"/><Answers v=\"HEAT,WAVE\"/>"
       "<AlphaLetters v=\"H,E,A,T,W,A,V,E\"/></p>",
       "sy", heatWave, tiles},
      {"no Answers and no AlphaLetters leave empty lists",
       "<p><PuzzleType v=\"hp\"/></p>",
       "hp",
       {},
       {},
       false,
       {},
       {"Answers", "AlphaLetters"}},
      // Texts that are not flat puzzle files: a record with no field, never a stop.
      {"empty text", "", "qx", {}, {}, true},
      {"no root element", "HEAT,WAVE", "qx", {}, {}, true},
      {"only a declaration", "<?xml version=\"1.0\"?>", "qx", {}, {}, true},
      {"unclosed root", "<p><Answers v=\"HEAT,WAVE\"/>", "qx", {}, {}, true},
      {"two roots", "<p/><q/>", "qx", {}, {}, true},
      {"text inside the root",
       "<p>HEAT<Answers v=\"HEAT\"/><AlphaLetters v=\"H,E,A,T\"/></p>",
       "qx",
       {},
       {},
       true},
      {"nested child",
       "<p><Answers v=\"HEAT\"><x/></Answers><AlphaLetters v=\"H,E,A,T\"/></p>",
       "qx",
       {},
       {},
       true},
      {"text in a child",
       "<p><Answers v=\"HEAT\">WAVE</Answers><AlphaLetters v=\"H,E,A,T\"/></p>",
       "qx",
       {},
       {},
       true},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A text that cannot be read is still expected to return a record, so the checks below run for
    // good and bad texts alike.
    const PuzzleRecord r = parseQuilXML(c.text, false);
    EXPECT_EQ(r.PuzzleType, c.type);
    EXPECT_EQ(r.AnswerArray, c.answers);
    EXPECT_EQ(r.LetterArray, c.letters);
    EXPECT_EQ(r.IsParseError, c.parseError);
    // The flag, the counter and the message must agree: one failed read gives true, 1 and a
    // non-empty text, a good one gives false, 0 and an empty text.
    EXPECT_EQ(r.ParseErrorCounter, c.parseError ? 1 : 0);
    EXPECT_EQ(r.ParseErrorString.empty(), !c.parseError);
    // A missing field compares as "<absent>", so it fails with a readable message and the loop
    // goes on to the next field.
    for (const auto& [k, v] : c.fields) EXPECT_EQ(r.field(k).value_or("<absent>"), v) << k;
    for (const std::string& k : c.absent) EXPECT_FALSE(r.has(k)) << k;
    if (c.parseError) {
      // Nothing read before the fault may remain. The unclosed root holds a complete Answers
      // child, yet its record must have no fields, while PuzzleType still reads "qx".
      EXPECT_TRUE(r.fields.empty());
      EXPECT_FALSE(isPlayablePuzzle(r));
    }
  }
}

TEST(XmlParse, NamedFieldsMirrorTheFileAndTheCreditDecodesTwice) {
  const PuzzleRecord r = parseQuilXML(
      "<p><Answers v=\"A\"/><AlphaLetters v=\"A\"/><ImageCopyright v=\"&amp;#169; Pic\"/><Stars "
      "v=\"3\"/></p>");
  EXPECT_EQ(r.Answers, "A");
  EXPECT_EQ(r.AlphaLetters, "A");
  EXPECT_EQ(r.ImageCopyright, "&#169; Pic");
  EXPECT_EQ(qp::unCharSub(r.ImageCopyright), "\xC2\xA9 Pic");
  EXPECT_EQ(r.field("Stars"), std::optional<std::string>("3"));  // stays text
  // The named member is an empty string when the child is missing, so only has() tells a missing
  // hint from an empty one.
  EXPECT_EQ(r.TobrinHint, "");
  EXPECT_FALSE(r.has("TobrinHint"));
}

// Builds a flat file from the two texts (nullptr leaves the child out).
PuzzleRecord puzzle(const char* answers, const char* letters) {
  // The texts go between the quotes without escaping, so they must not contain a double quote, &
  // or <. An empty string still writes the child, with an empty v, unlike nullptr.
  std::string text = "<p><PuzzleType v=\"qx\"/>";
  if (answers) text += std::string("<Answers v=\"") + answers + "\"/>";
  if (letters) text += std::string("<AlphaLetters v=\"") + letters + "\"/>";
  return parseQuilXML(text + "</p>");
}

// Puts a comma before each letter but the first, so "ABC" becomes "A,B,C" with no empty tile at
// either end, and an empty string stays empty.
std::string commaJoined(const std::string& letters) {
  std::string out;
  for (char c : letters) {
    if (!out.empty()) out += ',';
    out += c;
  }
  return out;
}

TEST(XmlParse, PlayabilityTable) {
  // These sit on both sides of the two limits: 16 letters pass and 17 fail for an answer, 22 tiles
  // pass and 23 fail for a puzzle.
  const std::string sixteen = "ABCDEFGHIJKLMNOP", seventeen = sixteen + "Q";
  const std::string twentyTwo = commaJoined("ABCDEFGHIJKLMNOPQRSTUV");
  const std::string twentyThree = commaJoined("ABCDEFGHIJKLMNOPQRSTUVW");
  // The two flags separate a child that is left out from one that is there with an empty text;
  // both must be refused with the same reason.
  struct Case {
    std::string answers, letters;
    bool hasAnswers = true, hasLetters = true;
    const char* reason;  // nullptr: playable; else a part of the reason
  };
  const std::vector<Case> cases = {
      {"HEAT,WAVE", "H,E,A,T,W,A,V,E", true, true, nullptr},
      {"HEAT,WAVE", "W,A,V,E,H,E,A,T,X,Y", true, true, nullptr},  // spare tiles are fine
      {"BOW,BOW", "B,O,W,B,O,W", true, true, nullptr},            // the same word twice needs two sets
      {"I", "I", true, true, nullptr},
      {sixteen, commaJoined(sixteen), true, true, nullptr},
      {"A", twentyTwo, true, true, nullptr},
      {"", "H,E,A,T", false, true, "no Answers"},
      {"HEAT", "", true, false, "no AlphaLetters"},
      {"", "H,E,A,T", true, true, "no Answers"},
      {"HEAT,,WAVE", "H,E,A,T,W,A,V,E", true, true, "empty answer"},
      {",HEAT,WAVE", "H,E,A,T,W,A,V,E", true, true, "empty answer"},
      {"HEAT,WAVE,", "H,E,A,T,W,A,V,E", true, true, "empty answer"},
      {"HEAT,WAVE", "H,E,A,T,,W,A,V,E", true, true, "empty tile"},
      {"heat,wave", "h,e,a,t,w,a,v,e", true, true, "not one letter"},
      {"heat,wave", "H,E,A,T,W,A,V,E", true, true, "not letters A-Z"},
      {"HE4T", "H,E,4,T", true, true, "not one letter"},
      {"HE T", "H,E,A,T", true, true, "not letters A-Z"},
      {"HEAT", "HE,A,T", true, true, "not one letter"},
      {seventeen, commaJoined(seventeen), true, true,
       "longer than 16"},  // 17 tiles are fine; the answer is not
      {"A", twentyThree, true, true, "more than 22"},
      {"HEAT,WAVE", "H,E,A,T,W,V,E", true, true, "more tiles A"},
      {"BOW,BOW", "B,O,W", true, true, "more tiles"},
      {"HEAT", "W,A,V,E", true, true, "more tiles H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers + " / " + c.letters);
    const qp::Playability p = isPlayablePuzzle(
        puzzle(c.hasAnswers ? c.answers.c_str() : nullptr, c.hasLetters ? c.letters.c_str() : nullptr));
    if (!c.reason) {
      EXPECT_TRUE(p.playable) << p.reason;
      EXPECT_EQ(p.reason, "");
    } else {
      EXPECT_FALSE(p.playable);
      // Only a part of the message is compared, so the wording around it can change. Where a row
      // has more than one fault, the part also fixes which is reported: lower-case answers with
      // lower-case tiles must name the tile fault, "not one letter".
      EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
    }
  }
}

TEST(XmlParse, RecordWhoseListsNoLongerMatchTheirTextsIsRefused) {
  PuzzleRecord r = puzzle("HEAT,WAVE", "H,E,A,T,W,A,V,E");
  ASSERT_TRUE(isPlayablePuzzle(r));
  // The text in Answers still reads "HEAT,WAVE" while the list now has a third, empty entry. The
  // check must therefore look at the lists too and not trust the text alone.
  r.AnswerArray.push_back("");
  EXPECT_FALSE(isPlayablePuzzle(r));
}

TEST(XmlParse, ArbitraryBytesNeverStopTheReader) {
  // The first text is given its length of 24 because it contains a zero byte, at which a plain
  // literal would be cut off after "<p>".
  const std::vector<std::string> texts = {
      std::string("<p>\0<Answers v=\"A\"/></p>", 24),
      "<p><Answers v=\"\xff\xfe\"/></p>",
      "<<<>>>",
      "<p v=",
      std::string(5000, '<'),
      "<p>" + std::string(300, 'x') + "</p>",
      "<!DOCTYPE p [<!ENTITY a \"aaaa\">]><p><Answers v=\"&a;\"/><AlphaLetters v=\"A\"/></p>"};
  for (const std::string& t : texts) {
    // The parse error flag is not checked here: what counts is that the call returns and the
    // record is refused. The entity text would be unplayable either way, since neither "&a;" nor
    // the expanded "aaaa" consists of letters A-Z.
    const PuzzleRecord r = parseQuilXML(t, true);
    // The message shows at most 40 characters, as one of the texts is 5000 long.
    EXPECT_FALSE(isPlayablePuzzle(r)) << t.substr(0, 40);
  }
}

}  // namespace
