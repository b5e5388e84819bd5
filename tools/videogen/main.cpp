// videogen: the game's videos, drawn frame by frame with the image generator's raster (shapes, the host
// figure, symbols, the emblem, text) and written as MPEG-4 Part 2 in .mp4 files:
//   gfx/videos/definition_XX.mp4  the type's card forming an example pair (9 s)
//   gfx/videos/firstplay_XX.mp4   the host solving a board of the type tile by tile (10 s)
//   gfx/videos/main_intro.mp4     the host presenting the game, with a music bed (24 s)
//   gfx/videos/testad_video.mp4   the ad networks' stand-in rewarded video, "Test ad" (5 s, small)
// The introduction's music is a soft chord pad with the synthesised effects of soundgen laid on it.
//
//   videogen --out DIR --fonts DIR [--sounds DIR] [--fixtures DIR]
//
// --fixtures also writes the small files the player's tests use: short.mp4 (64 x 48, 2 s, one flat
// colour per picture, a tone) and huge.mp4 (a picture wider than the player accepts).

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "draw.h"
#include "encoder.h"
#include "raster.h"

using namespace qpgen;
using videogen::Mp4Writer;

namespace {

// The defaults of writeVideo. The layouts of the definition, first-play and introduction videos
// are written in pixels for this size, so changing it means moving their numbers too.
constexpr int kW = 400, kH = 320, kFps = 15;
constexpr double kPi = 3.14159265358979323846;

// code names the output files and seeds the tray shuffle, and "hy" also puts a hyphen tile before
// word2. The words are spelt with one tile per char, so they have to be plain single-byte letters.
struct TypeInfo {
  std::string code, title, rule;
  Colour colour;
  std::string word1, word2, clue;  // clue: a symbol of the generator
};

// The list is built once and lives to the end of the program, so the jobs in main can keep
// references to its entries.
const std::vector<TypeInfo>& types() {
  static const std::vector<TypeInfo> t = {
      {"ag", "ANAGRAMS", "the same letters, a new order", rgb(28, 150, 148), "LISTEN", "SILENT", "speaker"},
      {"an", "ANTONYMS", "two opposite meanings", rgb(244, 140, 36), "HOT", "COLD", "arrow_up"},
      {"hg", "HOMOGRAPHS", "one spelling, two meanings", rgb(124, 62, 146), "BAT", "BAT", "question"},
      {"hp", "HOMOPHONES", "one sound, two spellings", rgb(56, 142, 224), "PAIR", "PEAR", "speaker"},
      {"hy", "HYPHENATED", "two parts joined by a hyphen", rgb(90, 110, 200), "WELL", "KNOWN", "check"},
      {"qx", "QUILLOP", "a pair that goes together", rgb(200, 120, 26), "SALT", "PEPPER", "star"},
      {"rh", "RHYMING", "two words that rhyme", rgb(232, 94, 152), "CAT", "HAT", "owl"},
      {"sy", "SYNONYMS", "two words, one meaning", rgb(72, 158, 70), "HAPPY", "GLAD", "star"},
  };
  return t;
}

float clamp01(float v) {
  return std::min(1.f, std::max(0.f, v));
}
// Fast at first, then slowing: halfway through the time it gives 0.875. The clamp makes it 0
// before a movement starts and 1 after it ends, so callers can pass any time.
float easeOut(float t) {
  t = clamp01(t);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}

// A letter tile as a sprite, drawn once and copied into each frame.
Canvas tileSprite(Fonts& fonts, char letter, int side, Colour face) {
  // The face runs from 2 to side, so its middle is 1 + side / 2, where the letter goes: 20 for a
  // side of 38. The rest of the canvas is room for the shadow.
  Canvas c(side + 4, side + 4);
  const float s = float(side);
  c.shadow(roundRect(2, 2, s - 2, s - 2, s * 0.16f), 1, 2, 3, 0.45f);
  c.fill(roundRect(2, 2, s - 2, s - 2, s * 0.16f), vertical(2, s, shade(face, 1.12f), shade(face, 0.9f)));
  TextStyle st;
  st.size = int(side * 0.62f);
  st.colour = pal::ink;
  drawText(c, fonts, std::string(1, letter), 1 + s / 2, 1 + s / 2, st);
  return c;
}

// The same rectangle as in tileSprite, so a tile that has landed covers its well exactly.
Canvas wellSprite(int side) {
  Canvas c(side + 4, side + 4);
  const float s = float(side);
  c.fill(roundRect(2, 2, s - 2, s - 2, s * 0.16f), rgb(36, 8, 12, 220));
  c.fill(outline(roundRect(2, 2, s - 2, s - 2, s * 0.16f), 1.5f), rgb(255, 196, 61, 120));
  return c;
}

// Where the tiles of two words go: rows centred on cx at y1 and y2 (tile centres).
struct Slot {
  // The centre of a tile. The same type serves for the tiles' start places and for their goals.
  float x, y;
  char letter;
};
// The letters of w1 come first, then those of w2; this index also orders the start places and the
// flights. HOT and COLD around 200 with a pitch of 44 give x = 156, 200, 244 and 134, 178, 222,
// 266.
std::vector<Slot> answerSlots(const std::string& w1, const std::string& w2, float cx, float y1, float y2,
                              float pitch) {
  std::vector<Slot> out;
  auto row = [&](const std::string& w, float y) {
    // Each word needs at least one letter, as size() - 1 is unsigned.
    const float x0 = cx - pitch * float(w.size() - 1) / 2;
    for (size_t i = 0; i < w.size(); ++i) out.push_back({x0 + pitch * float(i), y, w[i]});
  };
  row(w1, y1);
  row(w2, y2);
  return out;
}

void blitCentred(Canvas& c, const Canvas& s, float cx, float cy, float opacity = 1) {
  c.draw(s, int(std::lround(cx - s.width() / 2.f)), int(std::lround(cy - s.height() / 2.f)), opacity);
}

// Tiles flying from their start places to the slots, tile i starting at t0 + i * step, in `fly` seconds.
void drawFlyingTiles(Canvas& c, const std::vector<Slot>& slots, const std::vector<Slot>& starts,
                     const std::map<char, Canvas>& tiles, const Canvas& well, double t, double t0,
                     double step, double fly) {
  // All wells go down before the first tile, so a tile in flight passes over them and never under.
  for (auto& s : slots) blitCentred(c, well, s.x, s.y);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].letter == '-') {  // the hyphen of a hyphenated answer is there from the start
      blitCentred(c, tiles.at('-'), slots[i].x, slots[i].y);
      continue;
    }
    // The hyphen counts in i although it does not fly, so its turn shows as a pause of one step
    // between the two words.
    const double begin = t0 + double(i) * step;
    if (t < begin - 0.3) {
      blitCentred(c, tiles.at(slots[i].letter), starts[i].x, starts[i].y);
      continue;
    }
    // From begin - 0.3 to begin this is still 0, so the tile rests at its start place until begin;
    // after begin + fly it stays 1 and the tile stays in its slot.
    const float k = easeOut(float((t - begin) / fly));
    const float x = starts[i].x + (slots[i].x - starts[i].x) * k;
    // The sine adds a hop that is 0 at both ends and 30 pixels high at k = 0.5. It is subtracted
    // because y grows downwards.
    const float y = starts[i].y + (slots[i].y - starts[i].y) * k - 30 * std::sin(k * float(kPi));
    blitCentred(c, tiles.at(slots[i].letter), x, y);
  }
}

// One sprite for each different letter. drawFlyingTiles looks sprites up with at(), which throws
// on a missing key, so letters has to hold every char of the slots, the hyphen included.
std::map<char, Canvas> tileSet(Fonts& fonts, const std::string& letters, int side, Colour face) {
  std::map<char, Canvas> out;
  for (char ch : letters)
    if (!out.count(ch)) out.emplace(ch, tileSprite(fonts, ch, side, face));
  return out;
}

// A scattered tray: the tiles' start places, shuffled the same way on every run.
std::vector<Slot> trayStarts(const std::vector<Slot>& slots, float y, float pitch, uint32_t seed) {
  std::vector<size_t> order(slots.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  Rng rng(seed);
  // A Fisher-Yates shuffle: each place from the last down swaps with one at or before it. The
  // order depends on the seed and the number of tiles alone.
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.next() % i]);
  std::vector<Slot> out(slots.size());
  const float x0 = kW / 2.f - pitch * float(slots.size() - 1) / 2;
  // order[k] is the slot whose tile lies at tray place k. Writing to out[order[k]] keeps the
  // result in slot order, so starts[i] and slots[i] are the same tile.
  for (size_t k = 0; k < order.size(); ++k)
    out[order[k]] = {x0 + pitch * float(k), y, slots[order[k]].letter};
  return out;
}

void stageBackground(Canvas& c, Colour top, Colour bottom) {
  // The shape reaches 4 pixels past each edge, so its own border falls outside the canvas.
  c.fill(roundRect(-4, -4, float(c.width()) + 8, float(c.height()) + 8, 0),
         vertical(0, float(c.height()), top, bottom));
}

using FrameFn = std::function<void(Canvas&, double)>;

// Calls frame once for each picture with a new canvas and the time i / fps. Nine seconds at 15
// make 135 pictures, the last at about 8.93 s, so an effect has to be complete before seconds
// itself.
bool writeVideo(const std::string& path, double seconds, std::vector<float> sound, const FrameFn& frame,
                std::string& err, int w = kW, int h = kH, int fps = kFps) {
  Mp4Writer out;
  if (!out.open(path, w, h, fps, std::move(sound), err)) return false;
  const int n = int(std::lround(seconds * fps));
  for (int i = 0; i < n; ++i) {
    Canvas c(w, h);
    frame(c, double(i) / fps);
    if (!out.addFrame(c)) {
      err = "cannot encode picture " + std::to_string(i);
      return false;
    }
  }
  // Closed by hand because the destructor would drop the result, and a failed flush or trailer
  // would go unseen.
  if (!out.close()) {
    err = "cannot finish the file";
    return false;
  }
  return true;
}

// ---------- the definition video: the card forming an example pair ----------

bool definitionVideo(const TypeInfo& ty, Fonts& fonts, const std::string& path, std::string& err) {
  const double kLength = 9;
  // Whatever stays the same is drawn once here; each picture starts as a copy of it.
  Canvas bg(kW, kH);
  stageBackground(bg, shade(ty.colour, 0.55f), shade(ty.colour, 0.25f));
  bg.shadow(roundRect(18, 14, 364, 292, 20), 0, 4, 10, 0.5f);
  bg.fill(roundRect(18, 14, 364, 292, 20), pal::cream);
  bg.fill(outline(roundRect(22, 18, 356, 284, 17), 5), ty.colour);
  // The hyphen travels as the first char of the second word, giving WELL over -KNOWN.
  const std::string word2 = ty.code == "hy" ? "-" + ty.word2 : ty.word2;
  const auto slots = answerSlots(ty.word1, word2, kW / 2.f, 140, 194, 44);
  // Narrows the pitch so that long answers fit the card: 7 tiles keep 44, while 12 get 330 / 12 =
  // 27.5 and overlap in the tray. Seeding with the code gives the type the same tray on every run.
  const auto starts =
      trayStarts(slots, 262, std::min(44.f, 330.f / float(slots.size())), hashString(ty.code));
  const auto tiles = tileSet(fonts, ty.word1 + word2, 38, pal::tile);
  const Canvas well = wellSprite(38);
  Canvas tick(64, 64);
  drawSymbol(tick, fonts, "check", 32, 32, 56, pal::green);
  // Flights start at 1.4 and last 0.6, so whatever the number of tiles the last one lands before
  // 1.4 + 5.2 + 0.6 = 7.2, when the ticks appear. With 12 tiles it lands at about 6.77.
  const double step = 5.2 / double(slots.size());
  // The lambda holds references to the locals above. That works because writeVideo makes all its
  // calls before it returns.
  return writeVideo(
      path, kLength, {},
      [&](Canvas& c, double t) {
        c.draw(bg, 0, 0);
        TextStyle title;
        title.size = 32;
        title.colour = ty.colour;
        title.outline = 1.5f;
        title.outlineColour = shade(ty.colour, 0.5f);
        drawText(c, fonts, ty.title, kW / 2.f, 52, title);
        TextStyle rule;
        rule.size = 16;
        rule.colour = pal::ink;
        rule.font = "DejaVuSans.ttf";
        if (t > 0.6) {
          // The text gets a canvas of its own so that it can fade in as a whole through the
          // opacity of draw().
          Canvas line(kW, 30);
          drawText(line, fonts, ty.rule, kW / 2.f, 15, rule);
          c.draw(line, 0, 71, clamp01(float((t - 0.6) / 0.6)));
        }
        drawFlyingTiles(c, slots, starts, tiles, well, t, 1.4, step, 0.6);
        if (t > 7.2) {
          const float k = easeOut(float((t - 7.2) / 0.5));
          Canvas pop(64, 64);
          // Drawn anew for each picture because its size grows from 20 to 56; the 64 pixel canvas
          // has room for the largest.
          drawSymbol(pop, fonts, "check", 32, 32, 20 + 36 * k, pal::green);
          blitCentred(c, pop, kW - 62, 167);
          blitCentred(c, pop, 62, 167);
        }
      },
      err);
}

// ---------- the first-play video: the host solving a board tile by tile ----------

bool firstPlayVideo(const TypeInfo& ty, Fonts& fonts, const std::string& path, std::string& err) {
  const double kLength = 10;
  Canvas bg(kW, kH);
  stageBackground(bg, pal::stageWarm, pal::stageDeep);
  bg.shadow(roundRect(152, 10, 238, 112, 14), 0, 3, 8, 0.5f);
  bg.fill(roundRect(152, 10, 238, 112, 14), vertical(10, 122, shade(ty.colour, 1.35f), ty.colour));
  drawSymbol(bg, fonts, ty.clue, 271, 66, 86, pal::white);
  bg.fill(roundRect(0, 246, kW, 44, 0), rgb(0, 0, 0, 90));
  TextStyle cap;
  cap.size = 17;
  cap.colour = pal::gold;
  drawText(bg, fonts, "HOW TO PLAY: " + ty.title, kW / 2.f, 304, cap);
  std::map<std::string, Canvas> host;
  // Each pose is drawn once. These names have to include every pose chosen in the lambda below, as
  // host.at() throws on an unknown one.
  for (const char* pose : {"think", "point", "cheer"}) {
    Canvas f(140, 176);
    drawFigure(f, 0, 0, 140, 176, pose, ty.colour);
    host.emplace(pose, std::move(f));
  }
  const std::string word2 = ty.code == "hy" ? "-" + ty.word2 : ty.word2;
  const auto slots = answerSlots(ty.word1, word2, 271, 148, 190, 36);
  // The limit of 380 / size takes over from 31 only beyond 12 tiles. Adding 7 gives this video a
  // seed apart from the definition video's.
  const auto starts =
      trayStarts(slots, 268, std::min(31.f, 380.f / float(slots.size())), hashString(ty.code) + 7);
  const auto tiles = tileSet(fonts, ty.word1 + word2, 30, pal::tile);
  const Canvas well = wellSprite(30);
  Canvas hand(48, 48);
  drawSymbol(hand, fonts, "hand_point", 24, 24, 40, pal::white);
  // The 6.6 seconds are shared among the tiles. With 12 the step is 0.55, so the last flight
  // starts at 7.65 and lands at 8.1, before the cheer at 8.6.
  const double t0 = 1.6, step = 6.6 / double(slots.size());
  return writeVideo(
      path, kLength, {},
      [&](Canvas& c, double t) {
        c.draw(bg, 0, 0);
        const char* pose = t < t0 ? "think" : t < 8.6 ? "point" : "cheer";
        const float bob = 3 * std::sin(float(t) * 2.4f);
        c.draw(host.at(pose), 4, int(std::lround(34 + bob)));
        drawFlyingTiles(c, slots, starts, tiles, well, t, t0, step, 0.45);
        // The finger follows the tile on its way.
        for (size_t i = 0; i < slots.size(); ++i) {
          const double begin = t0 + double(i) * step;
          if (t < begin - 0.35 || t > begin + 0.45) continue;
          // The same easing and the same 0.45 as in the drawFlyingTiles call above; change both
          // together or the finger leaves its tile. The hop is left out, so the finger moves in a
          // straight line.
          const float k = easeOut(float((t - begin) / 0.45));
          const float x = starts[i].x + (slots[i].x - starts[i].x) * k,
                      y = starts[i].y + (slots[i].y - starts[i].y) * k;
          blitCentred(c, hand, x + 6, y + 16);
        }
        if (t >= 8.6) {
          TextStyle done;
          done.size = 28;
          done.colour = pal::gold;
          done.outline = 2;
          done.outlineColour = pal::stageDeep;
          drawText(c, fonts, "SOLVED!", 271, 226, done);
        }
      },
      err);
}

// ---------- the introduction, with its music bed ----------

struct Wav {
  std::vector<float> samples;  // mono, 44100 Hz
};

// soundgen's files: 16-bit mono PCM at 44100 Hz.
Wav readWav(const std::string& path) {
  Wav w;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives no samples, and musicBed then adds nothing for its cue.
  if (!f) return w;
  char head[12];
  if (std::fread(head, 1, 12, f) == 12 && !std::memcmp(head, "RIFF", 4) &&
      !std::memcmp(head + 8, "WAVE", 4)) {
    char id[4];
    uint32_t size = 0;
    // Walks the chunks until "data". The format chunk is skipped unread like the others, so files
    // have to match the format named above. Sizes and samples are read straight into memory, which
    // needs a little-endian machine.
    while (std::fread(id, 1, 4, f) == 4 && std::fread(&size, 4, 1, f) == 1) {
      if (std::memcmp(id, "data", 4) != 0) {
        // RIFF pads chunks to an even length: a chunk of 5 bytes takes 6.
        std::fseek(f, long(size + (size & 1)), SEEK_CUR);
        continue;
      }
      std::vector<int16_t> pcm(size / 2);
      // Keeps what was really read, so a file that ends early gives a shorter sound.
      pcm.resize(std::fread(pcm.data(), 2, pcm.size(), f));
      for (int16_t v : pcm) w.samples.push_back(float(v) / 32768.f);
      break;
    }
  }
  std::fclose(f);
  return w;
}

// Returns exactly seconds * rate samples, the pad first and the cues added over it. Each cue is a
// start time in seconds and the name of an effect.
std::vector<float> musicBed(double seconds, const std::string& soundsDir,
                            const std::vector<std::pair<double, std::string>>& cues) {
  const int rate = Mp4Writer::kRate;
  std::vector<float> out(size_t(seconds * rate), 0.f);
  // A pad of four chords, two seconds each, round and round: C, A minor, F, G.
  const double chords[4][3] = {
      {261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    // At 7 s this is 3, the G chord; at 8 s it is back at 0.
    const int k = int(t / 2) % 4;
    const double inChord = std::fmod(t, 2.0);
    // Each chord swells from silence within a quarter of a second, sinks to half strength at its
    // middle and rises again towards its end.
    const double env = std::min(1.0, inChord / 0.25) * (0.75 + 0.25 * std::cos(inChord * kPi));
    double v = 0;
    // Each note also sounds an octave higher, at a quarter of the strength.
    for (double f : chords[k]) v += std::sin(2 * kPi * f * t) + 0.25 * std::sin(4 * kPi * f * t);
    // A soft bass note on every beat.
    const double beat = std::fmod(t, 0.5);
    // The chord's first note an octave lower, struck every half second; it dies away to about a
    // twentieth before the next beat.
    v += 1.2 * std::sin(2 * kPi * chords[k][0] / 2 * t) * std::exp(-beat * 6);
    // One second of fade-in and 1.5 of fade-out: 0.75 s before the end the factor is 0.5.
    const double fade = std::min({1.0, t / 1.0, (seconds - t) / 1.5});
    // v stays within 3 * 1.25 + 1.2 = 4.95, so the pad stays under 0.3 and one effect at 0.55 fits
    // on top. Where several overlap, the encoder clamps the sum.
    out[i] = float(0.06 * env * v * std::max(0.0, fade));
  }
  if (!soundsDir.empty()) {
    std::map<std::string, Wav> cache;
    for (auto& [at, name] : cues) {
      // Each file is read once however many cues name it, such as the ten clicks of the
      // introduction. A missing one is kept as empty and not tried again.
      auto it = cache.find(name);
      if (it == cache.end()) it = cache.emplace(name, readWav(soundsDir + "/zz_" + name + "_wav.wav")).first;
      const size_t start = size_t(at * rate);
      // An effect that would run past the end is cut there, so the track keeps its length.
      for (size_t j = 0; j < it->second.samples.size() && start + j < out.size(); ++j)
        out[start + j] += 0.55f * it->second.samples[j];
    }
  }
  return out;
}

bool introVideo(Fonts& fonts, const std::string& soundsDir, const std::string& path, std::string& err) {
  const double kLength = 24;
  Canvas bg(kW, kH);
  stageBackground(bg, pal::stageWarm, pal::stageDeep);
  std::vector<Canvas> emblem;
  // Stages 1 to 6 land at indexes 0 to 5, which is how the first scene picks them.
  for (int step = 1; step <= 6; ++step) {
    Canvas e(kW, kH);
    drawEmblem(e, fonts, kW / 2.f, 190, 0.48f, step);
    emblem.push_back(std::move(e));
  }
  std::map<std::string, Canvas> host;
  for (const char* pose : {"wave", "point", "cheer", "thumbs_up"}) {
    Canvas f(150, 190);
    drawFigure(f, 0, 0, 150, 190, pose, pal::blue);
    host.emplace(pose, std::move(f));
  }
  Canvas clue(170, 150);
  clue.shadow(roundRect(6, 6, 158, 138, 14), 0, 3, 8, 0.5f);
  clue.fill(roundRect(6, 6, 158, 138, 14), vertical(6, 144, rgb(255, 220, 150), rgb(246, 150, 60)));
  drawSymbol(clue, fonts, "star", 60, 66, 70, pal::white);
  drawSymbol(clue, fonts, "coin", 116, 92, 54, pal::gold);
  const auto slots = answerSlots("SALT", "PEPPER", 262, 196, 236, 34);
  const auto starts = trayStarts(slots, 292, 34, 99);
  const auto tiles = tileSet(fonts, "SALTPEPPER", 29, pal::tile);
  const Canvas well = wellSprite(29);
  Canvas coin(40, 40);
  drawSymbol(coin, fonts, "coin", 20, 20, 34, pal::gold);
  Canvas star(36, 36), starDim(36, 36);
  drawSymbol(star, fonts, "star", 18, 18, 32, pal::gold);
  drawSymbol(starDim, fonts, "star", 18, 18, 32, rgb(120, 70, 70));
  // The last of the ten tiles starts at 14.4 + 9 * 0.45 = 18.45 and lands at 18.9, shortly before
  // the cheer at 19.2.
  const double tilesFrom = 14.4, tileStep = 0.45;

  // The times below repeat those in the drawing code by hand, so a scene that moves needs its cues
  // moved as well.
  std::vector<std::pair<double, std::string>> cues;
  // Six pops, one for each stage of the emblem and 0.3 s after it shows; s % 5 brings the sixth
  // back to pop1.
  for (int s = 0; s < 6; ++s) cues.push_back({0.3 + 0.75 * s, "pop" + std::to_string(1 + s % 5)});
  cues.push_back({5.0, "ploopup"});
  cues.push_back({9.6, "definitionin"});
  // The click comes 0.4 s into a flight of 0.45, just before the tile lands.
  for (size_t i = 0; i < slots.size(); ++i) cues.push_back({tilesFrom + double(i) * tileStep + 0.4, "click"});
  cues.push_back({19.2, "success4"});
  for (int k = 0; k < 5; ++k) cues.push_back({19.8 + 0.3 * k, "coinarrive1"});
  cues.push_back({22.0, "streakappear"});

  return writeVideo(
      path, kLength, musicBed(kLength, soundsDir, cues),
      [&](Canvas& c, double t) {
        c.draw(bg, 0, 0);
        TextStyle say;
        say.size = 22;
        say.colour = pal::cream;
        say.outline = 1.5f;
        say.outlineColour = pal::stageDeep;
        if (t < 5) {  // the emblem building up
          // A new stage every 0.75 s; the last one comes at 3.75 s and is held until 5.
          const int step = std::min(5, int(t / 0.75));
          c.draw(emblem[size_t(step)], 0, 0);
          return;
        }
        if (t < 9.5) {  // the host says hello
          const float in = easeOut(float((t - 5) / 0.8));
          // Slides the host from x = -95 to 125, where the 150 pixel figure stands in the middle
          // of the picture.
          c.draw(host.at("wave"), int(125 + (1 - in) * -220), 100);
          drawText(c, fonts, "Hello! Two words, one picture.", kW / 2.f, 50, say);
          return;
        }
        const float bob = 2 * std::sin(float(t) * 2.2f);
        const char* pose = t < 14 ? "point" : t < 19.2 ? "thumbs_up" : "cheer";
        c.draw(host.at(pose), 0, int(std::lround(96 + bob)));
        if (t < 19.2) {
          // The clue picture, then the tiles forming the two words under it.
          const float in = easeOut(float((t - 9.6) / 0.7));
          // Starts at x = 438, past the right edge, and comes to rest at 178. Between 9.5 and 9.6
          // s the easing is still 0, so the clue is out of sight.
          c.draw(clue, int(178 + (1 - in) * 260), 14);
          drawText(c, fonts, t < 14 ? "The picture is the clue" : "Tap the letters", 262, 300, say);
          // The tray shows 0.8 s before the first tile leaves it.
          if (t >= 13.6) drawFlyingTiles(c, slots, starts, tiles, well, t, tilesFrom, tileStep, 0.45);
          return;
        }
        // Coins for the solved pair, and the daily streak.
        drawFlyingTiles(c, slots, starts, tiles, well, t, tilesFrom, tileStep, 0.45);
        for (int k = 0; k < 5; ++k) {
          const double begin = 19.8 + 0.3 * k;
          if (t < begin) continue;
          const float p = easeOut(float((t - begin) / 0.6));
          // The coins start side by side, 12 pixels apart around x = 262, and the spread shrinks
          // with 1 - p, so all end at the same point, 340 by 40.
          blitCentred(c, coin, 262 + (340 - 262) * p + 12 * float(k - 2) * (1 - p), 200 + (40 - 200) * p);
        }
        TextStyle coins = say;
        coins.colour = pal::gold;
        // Waits until the first coin has landed, 0.6 s after its start, then counts 6 for each
        // coin sent: at 20.5 s, int(0.7 / 0.3) + 1 = 3 coins show as +18. The cap holds it at +30.
        if (t >= 20.4)
          drawText(c, fonts, "+" + std::to_string(std::min(5, int((t - 19.8) / 0.3) + 1) * 6), 340, 78,
                   coins);
        if (t >= 21.8) {
          drawText(c, fonts, "3 DAY STREAK", 262, 112, say);
          // Three gold stars and two dim ones; the 3 has to agree with the text above.
          for (int d = 0; d < 5; ++d) blitCentred(c, d < 3 ? star : starDim, 190 + 36 * d, 146);
        }
      },
      err);
}

// ---------- the stand-in's rewarded video ----------

// As long as the stand-in's countdown (its videoSeconds), so a reward comes at the same time whether
// the clip or the countdown plays. The top band stays plain: the stand-in writes the network's name
// over it at run time, so one clip serves all seven networks.
bool testAdVideo(Fonts& fonts, const std::string& soundsDir, const std::string& path, std::string& err) {
  // Hides nothing global but replaces kW and kH here; both are passed on to writeVideo at the end.
  constexpr int w = 384, h = 216;
  const double kLength = 5;
  const Colour face = rgb(74, 29, 106);
  Canvas bg(w, h);
  stageBackground(bg, shade(face, 1.25f), shade(face, 0.55f));
  bg.fill(roundRect(0, 0, float(w), 34, 0), rgb(0, 0, 0, 110));
  bg.fill(outline(roundRect(3, 3, float(w) - 6, float(h) - 6, 10), 2), pal::gold);
  TextStyle title;
  title.size = 46;
  title.colour = pal::gold;
  title.outline = 2;
  title.outlineColour = shade(face, 0.4f);
  drawText(bg, fonts, "Test ad", w / 2.f, 78, title);
  TextStyle sub;
  sub.size = 17;
  sub.colour = pal::cream;
  sub.font = "DejaVuSans.ttf";
  drawText(bg, fonts, "Rewarded video - watch to the end", w / 2.f, 114, sub);
  Canvas coin(44, 44), star(30, 30);
  drawSymbol(coin, fonts, "coin", 22, 22, 38, pal::gold);
  drawSymbol(star, fonts, "star", 15, 15, 26, pal::cream);
  std::vector<std::pair<double, std::string>> cues;
  // Pops at 0.4, 1.5, 2.6 and 3.7 s, using pop1 to pop4.
  for (int k = 0; k < 4; ++k) cues.push_back({0.4 + 1.1 * k, "pop" + std::to_string(1 + k)});
  cues.push_back({4.3, "coinarrive1"});
  return writeVideo(
      path, kLength, musicBed(kLength, soundsDir, cues),
      [&](Canvas& c, double t) {
        c.draw(bg, 0, 0);
        // Coins hopping across, a star turning over them.
        for (int k = 0; k < 3; ++k) {
          // The three coins keep a third of the path between them. Each covers the whole path once
          // in the clip, and fmod brings it back to the left when it reaches the right end.
          const double p = std::fmod(t / kLength + k / 3.0, 1.0);
          const float x = 30 + float(p) * (w - 60);
          // The absolute value turns the wave into separate hops of up to 14 pixels; adding k
          // keeps the coins out of step.
          const float y = 160 - 14 * std::fabs(std::sin(float(t) * 3.2f + float(k)));
          blitCentred(c, coin, x, y);
        }
        blitCentred(c, star, w / 2.f + 150 * std::cos(float(t) * 1.3f), 158 + 6 * std::sin(float(t) * 2.6f),
                    0.6f + 0.4f * std::sin(float(t) * 4));
        // The time left, as a bar that fills up to the reward.
        const float k = clamp01(float(t / (kLength - 1.0 / kFps)));
        c.fill(roundRect(24, 186, float(w) - 48, 12, 6), rgb(0, 0, 0, 120));
        // The width starts at 12, twice the corner radius, so the round ends always fit. At k = 1
        // it is 12 + 324 = 336, the width of the groove.
        if (k > 0) c.fill(roundRect(24, 186, 12 + (float(w) - 60) * k, 12, 6), pal::gold);
      },
      err, w, h);
}

// ---------- the test files ----------

bool fixtures(const std::string& dir, std::string& err) {
  // One flat colour per picture, so a test reads which picture is on show from any pixel.
  std::vector<float> tone(size_t(2.0 * Mp4Writer::kRate));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.3f * float(std::sin(2 * kPi * 440 * double(i) / Mp4Writer::kRate));
  if (!writeVideo(
          dir + "/short.mp4", 2.0, std::move(tone),
          [](Canvas& c, double t) {
            // Turns the time back into the picture number; lround is needed because i / 15 * 15
            // may come out just under i. The numbers run from 0 to 29, so 8 * n stays within a
            // colour byte, at most 232.
            const int n = int(std::lround(t * kFps));
            c.fill(roundRect(-4, -4, 72, 56, 0), rgb(8 * n, 255 - 8 * n, 128));
          },
          err, 64, 48))
    return false;
  // One fifteenth of a second is a single picture, and the empty track leaves the file without
  // sound.
  return writeVideo(
      dir + "/huge.mp4", 1.0 / kFps, {},
      [](Canvas& c, double) { c.fill(roundRect(-4, -4, float(c.width()) + 8, 24, 0), pal::blue); }, err, 4112,
      16);
}

// Makes each folder on the way: "a/b" makes "a", then "a/b". The results of mkdir are ignored
// because a folder may already exist; the stat at the end decides.
bool makeDir(const std::string& path) {
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
    }
    if (i < path.size()) cur += path[i];
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, fontsDir, soundsDir, fixturesDir;
  // Arguments are read in pairs. An unknown option is passed over with its value, and a last one
  // without a value is dropped.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--out")
      out = v;
    else if (k == "--fonts")
      fontsDir = v;
    else if (k == "--sounds")
      soundsDir = v;
    else if (k == "--fixtures")
      fixturesDir = v;
  }
  if (out.empty() || fontsDir.empty()) {
    std::fprintf(stderr, "usage: videogen --out DIR --fonts DIR [--sounds DIR] [--fixtures DIR]\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  // Done once before any worker starts; TTF_Quit waits until all have been joined and their Fonts
  // are gone.
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "videogen: TTF_Init: %s\n", TTF_GetError());
    return 1;
  }
  const std::string videos = out + "/gfx/videos";
  if (!makeDir(videos) || (!fixturesDir.empty() && !makeDir(fixturesDir))) {
    std::fprintf(stderr, "videogen: cannot make the output folders\n");
    return 1;
  }
  // Jobs shared by a few threads (the machine is shared with the rest of the build).
  std::vector<std::function<bool(Fonts&, std::string&)>> jobs;
  // The introduction is the longest video, so heading the queue lets the shorter ones run beside
  // it.
  jobs.push_back(
      [&](Fonts& f, std::string& e) { return introVideo(f, soundsDir, videos + "/main_intro.mp4", e); });
  jobs.push_back(
      [&](Fonts& f, std::string& e) { return testAdVideo(f, soundsDir, videos + "/testad_video.mp4", e); });
  for (auto& ty : types()) {
    // ty refers to an entry of the static list, so the reference outlives the loop. Every job
    // writes a path of its own, so workers never share an output file.
    jobs.push_back([&](Fonts& f, std::string& e) {
      return definitionVideo(ty, f, videos + "/definition_" + ty.code + ".mp4", e);
    });
    jobs.push_back([&](Fonts& f, std::string& e) {
      return firstPlayVideo(ty, f, videos + "/firstplay_" + ty.code + ".mp4", e);
    });
  }
  if (!fixturesDir.empty()) jobs.push_back([&](Fonts&, std::string& e) { return fixtures(fixturesDir, e); });
  // Each next++ hands out a different index, so a job runs exactly once. The jobs are all queued
  // before the first worker starts, and the list does not change after that.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  // hardware_concurrency() may return 0 when the number is unknown; one worker then runs.
  const unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < n; ++w)
    workers.emplace_back([&] {
      // Each worker has its own Fonts, so the jobs need no lock around text drawing.
      Fonts fonts(fontsDir);
      for (size_t j; (j = next++) < jobs.size();) {
        std::string err;
        if (!jobs[j](fonts, err)) {
          std::fprintf(stderr, "videogen: %s\n", err.c_str());
          // The other jobs still run; the failure shows in the exit code.
          failed = true;
        }
      }
    });
  for (auto& w : workers) w.join();
  TTF_Quit();
  return failed ? 1 : 0;
}
