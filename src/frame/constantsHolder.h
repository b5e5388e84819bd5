#pragma once
// Constants: the read-mostly table built once at start-up from compiled-in values, the device,
// the screen geometry and the settings file. Build flags, geometry, fonts, versions, server and
// store settings as typed fields; the layout records of every screen and dialogue in three
// sub-tables (landing, game, dialogue) of small named-field records:
//
//   const auto& r = app().Constants->landing.at("playbtnpt");
//   r.str("base"); r.num("width"); r.nums("textcolor"); r.isDynamic("x");
//
// Colours in layout records run 0..255 (red, green, blue, alpha); the button text colours and
// textPurple are fractions 0..1.
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "frame/value.h"

namespace plat {
struct DeviceProfile;
struct Canvas;
class Settings;
}  // namespace plat

namespace qp {

using Numbers = std::vector<double>;
using Texts = std::vector<std::string>;
using Rgba = std::array<double, 4>;

class Record;

// One field of a record: a loose value, a list of numbers, a list of texts or a nested record.
class Field {
 public:
  Field() = default;
  template <class T>
  requires std::is_constructible_v<Value, T> Field(T&& v) : v_(Value(std::forward<T>(v))) {}  // NOLINT
  Field(Numbers n) : v_(std::move(n)) {}                                                      // NOLINT
  Field(Texts t) : v_(std::move(t)) {}                                                        // NOLINT
  Field(Record r);                                                                            // NOLINT

  const Value* value() const { return std::get_if<Value>(&v_); }
  const Numbers* numbers() const { return std::get_if<Numbers>(&v_); }
  const Texts* texts() const { return std::get_if<Texts>(&v_); }
  const Record* record() const;

 private:
  std::variant<Value, Numbers, Texts, std::shared_ptr<const Record>> v_;
};

// A layout (or data) record: named fields. Typed getters never throw: a missing field or one of
// another kind gives the fallback; the getters without a fallback also print a "PROBLEM" line,
// because a reader asking for a field the table lacks is a bug of the table.
class Record {
 public:
  Record() = default;
  Record(std::initializer_list<std::pair<const std::string, Field>> fields) : fields_(fields) {}

  bool has(std::string_view key) const { return fields_.find(key) != fields_.end(); }
  void set(std::string_view key, Field f) { fields_[std::string(key)] = std::move(f); }
  void erase(std::string_view key);
  std::size_t size() const { return fields_.size(); }
  const std::map<std::string, Field, std::less<>>& fields() const { return fields_; }

  double num(std::string_view key) const;
  double numOr(std::string_view key, double fallback) const;
  int integer(std::string_view key) const;  // num() rounded to the nearest whole number
  std::string str(std::string_view key) const;
  std::string strOr(std::string_view key, std::string fallback) const;
  bool flag(std::string_view key, bool fallback = false) const;
  Value value(std::string_view key) const;          // nothing when absent or not a loose value
  const Numbers& nums(std::string_view key) const;  // empty when absent
  const Texts& texts(std::string_view key) const;   // empty when absent
  const Record& rec(std::string_view key) const;    // an empty record when absent
  // True when the field is the text "dynamic": the screen computes that position itself.
  bool isDynamic(std::string_view key) const;
  // A 0..255 colour field as fractions 0..1 (channel / 255); opaque white when absent.
  Rgba color01(std::string_view key) const;

  std::string name;  // the record's key in its table, for PROBLEM lines

 private:
  const Field* find(std::string_view key) const;
  std::map<std::string, Field, std::less<>> fields_;
};

// A sub-table of named records. at() of a missing name prints a PROBLEM line and gives an
// empty record, so a reader never crashes on it.
class RecordTable {
 public:
  explicit RecordTable(std::string tableName = {}) : tableName_(std::move(tableName)) {}
  bool has(std::string_view name) const { return records_.find(name) != records_.end(); }
  const Record& at(std::string_view name) const;
  const Record* find(std::string_view name) const;
  // Writable access for the few run-time writers (the pager records' maskY); creates the record.
  Record& mut(std::string_view name);
  void set(std::string_view name, Record r);
  std::size_t size() const { return records_.size(); }
  const std::map<std::string, Record, std::less<>>& records() const { return records_; }

 private:
  std::string tableName_;
  std::map<std::string, Record, std::less<>> records_;
};

// `game`: the game scene's records, the type records "typedata_" + code, and the letter
// arrangements: typearrangements[n - 1] is the layout for n tiles (n = 1..22), rows joined by ",",
// "X" a tile, "A" the clear/scramble button, "B" the helpers button.
struct GameTable : RecordTable {
  GameTable() : RecordTable("game") {}
  Texts typearrangements;
};

// `dialogue`: the records of dialogues and menu scenes plus a few values that are not records.
struct DialogueTable : RecordTable {
  DialogueTable() : RecordTable("dialogue") {}
  std::string emailusaddress;            // the support mail address (a setting)
  int initialCoins = 0;                  // coin balance of a new progress counter
  Record hintCoinAmounts;                // price per helper id: showletters, colorletters, tobrinhint
  std::vector<int> coinsIncreaseLevels;  // levels the rate-prompt schedule avoids
  Texts privacypages;                    // 4 paths; the 4th is the page 1 for players outside the EU
  Texts abouttbvpages;                   // 5 paths
};

struct LandingTable : RecordTable {
  LandingTable() : RecordTable("landing") {}
};

class ConstantsHolder {
 public:
  // Builds the table for this device and screen. settings may be null (tests): the settings'
  // fields are then empty. platformName overrides the device's platform name (the fonts carry
  // spaced names on "Win"); empty means device.platformName().
  ConstantsHolder(const plat::DeviceProfile& device, const plat::Canvas& canvas,
                  const plat::Settings* settings = nullptr, std::string_view platformName = {});

  // The font names for a platform name: {Franklin, FranklinItalic}.
  static std::pair<std::string, std::string> franklinFontsFor(std::string_view platformName);

  // --- versions, game id, run environment
  std::string appleReleaseversion = "2.40";
  std::string androidReleaseversion = "2.40";
  std::string gameIDString = "ridavorerad";
  std::string environment;  // "simulator" or "device"

  // --- geometry (content units)
  int contentW = 768, contentH = 1024;  // the design canvas
  double viewW = 768, viewH = 1024;     // viewable content size
  int actualW = 768, actualH = 1024;    // visible area, rounded down
  int centerOffsetX = 0, centerOffsetY = 0;

  // --- build flags and layout class
  bool isApple = false, isAndroid = true, isAmazonKindle = false;
  bool isIPhone = false, isIPad = true;  // phone or tablet layout; exactly one is true
  int kindleOffset = 0;                  // 20 in the Kindle build

  // --- fonts and colours
  std::string Franklin;
  std::string FranklinItalic;
  std::string MyriadBold;
  Rgba butUpTextColor{1, 1, 1, 1};
  Rgba butDownTextColor1{1, 1, 1, 1};
  Rgba butInactiveTextColor1{0.541, 0.401, 0.541, 1};
  Rgba butDownTextColor2{0.4, 0.2, 0.4, 1};
  Rgba butInactiveTextColor2{0.369, 0.592, 0.298, 1};
  Rgba textPurple{0.4, 0.2, 0.4, 1};

  // --- run-time fields
  int newPuzzlesThisSession = 0;
  std::string gameStage = "main";

  // --- server, store and analytics settings
  std::string baseTextFileURL, baseTextFileURLAndroid;  // ".../quillop/apptextfiles/"
  std::string baseRestoreURL, baseRestoreURLAndroid;    // ".../quillop/restore/"
  std::string appleProductID, androidPackageName, amazonPackageName;
  std::string flurryKeyApple, flurryKeyAndroid;

  // --- server text-file names
  std::string updateFileNameApple = "vurovir_update_apple.txt";
  std::string updateFileNameKindle = "vurovir_update_kindle.txt";
  std::string updateFileNameAndroid = "vurovir_update_android.txt";
  std::string alertAdFileNameApple = "vurovir_alertad_apple.txt";
  std::string alertAdFileNameKindle = "vurovir_alertad_kindle.txt";
  std::string alertAdFileNameAndroid = "vurovir_alertad_android.txt";
  std::string bannerAdFileNameApple = "vurovir_bannerads_apple2.txt";
  std::string bannerAdFileNameKindle = "vurovir_bannerads_kindle2.txt";
  std::string bannerAdFileNameAndroid = "vurovir_bannerads_android2.txt";
  std::string interstitialAdFileNameApple = "vurovir_interstitialads_apple.txt";
  std::string interstitialAdFileNameKindle = "vurovir_interstitialads_kindle.txt";
  std::string interstitialAdFileNameAndroid = "vurovir_interstitialads_android.txt";

  // --- records
  Record bgpoint;  // x 0, y 0, width 768, height 1024
  LandingTable landing;
  GameTable game;
  DialogueTable dialogue;

  // --- this build's pick of the per-variant fields
  const std::string& releaseVersion() const { return isApple ? appleReleaseversion : androidReleaseversion; }
  const std::string& textFileBaseURL() const { return isApple ? baseTextFileURL : baseTextFileURLAndroid; }
  const std::string& restoreBaseURL() const { return isApple ? baseRestoreURL : baseRestoreURLAndroid; }
  const std::string& updateFileName() const;
  const std::string& alertAdFileName() const;
  const std::string& bannerAdFileName() const;
  const std::string& interstitialAdFileName() const;
  // appleProductID, androidPackageName or amazonPackageName.
  const std::string& storeID() const;
  // flurryKeyApple or flurryKeyAndroid (the Kindle build has no analytics object).
  const std::string& flurryKey() const { return isApple ? flurryKeyApple : flurryKeyAndroid; }

  // The own-banner product codes (records "ourBanner_" + code of dialogue), in the order of the
  // about-the-author app buttons.
  static constexpr std::array<const char*, 4> kOurAppCodes{"vv", "qxo", "pdn", "gnyr"};

 private:
  void buildLanding();
  void buildGame();
  void buildDialogue(const plat::Settings* settings);
};

}  // namespace qp
