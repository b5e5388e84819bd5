// soundgen: synthesises the game's 27 sound effects as 16-bit 44100 Hz mono WAV files,
// "zz_" + name + "_wav.wav", into the root of the resource folder.
//
//   soundgen --out DIR

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Samples per second; every time in seconds is turned into a buffer index with it.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Xorshift generator: the same seed repeats the same noise, so each run produces the same files.
// The state must not be zero, because shifts and xors can never leave it.
struct Noise {
  uint32_t s = 0x1234567u;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits are scaled to the range from -1 up to just below 1.
    return (s >> 8) * (2.0 / 16777216.0) - 1.0;
  }
};

enum class Wave { Sine, Square, Triangle };

// phase counts cycles, not radians; dropping the whole part lets it grow without limit. Sine and
// square start at 0, but the triangle starts at -1 and relies on the envelope's rise from zero for
// a quiet onset.
double wave(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * p);
    case Wave::Square:
      // A softened square: fewer harsh edges than a hard one.
      return std::tanh(4 * std::sin(2 * kPi * p)) * 0.8;
    case Wave::Triangle:
      // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back to -1.
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  }
  return 0;
}

size_t samples(double seconds) {
  return static_cast<size_t>(seconds * kRate);
}

// Only ever lengthens the buffer, filling with silence, so sounds can be layered in any order
// without cutting off an earlier, longer one.
void ensure(Buffer& b, size_t n) {
  if (b.size() < n) b.resize(n, 0.0);
}

// Attack-decay envelope: linear rise over attack, exponential fall to about -60 dB at the end.
double env(double t, double dur, double attack) {
  // With an attack of zero this branch is never taken, so the division can't be by zero.
  if (t < attack) return t / attack;
  // k runs from 0 at the end of the attack to 1 at the end of the sound. The lower limit avoids
  // dividing by zero when the attack fills the whole duration.
  double k = (t - attack) / std::max(1e-6, dur - attack);
  return std::exp(-6.9 * k) * (1 - k * 0.05);
}

// A tone whose frequency glides from f0 to f1 (exponentially), with optional vibrato.
void tone(Buffer& b, double start, double dur, double f0, double f1, double amp, Wave w = Wave::Sine,
          double attack = 0.004, double vibrato = 0) {
  size_t s0 = samples(start), n = samples(dur);
  ensure(b, s0 + n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Equal times give equal frequency ratios, which the ear hears as an even glide: from 170 to
    // 48 Hz the halfway point is about 90, not 109. Both frequencies must be above zero; equal
    // ones hold a steady pitch.
    double f = f0 * std::pow(f1 / f0, t / dur);
    // vibrato is the wobble rate in Hz; its depth is fixed at 1.2 percent of the frequency.
    if (vibrato > 0) f *= 1 + 0.012 * std::sin(2 * kPi * vibrato * t);
    // Adds up the phase sample by sample. Computing it as frequency times time would bend the
    // pitch wrongly while the frequency changes.
    phase += f / kRate;
    // Adds to what is there, so calls with overlapping times mix. The sum may pass 1, as writeWav
    // rescales the finished buffer.
    b[s0 + i] += amp * env(t, dur, attack) * wave(w, phase);
  }
}

// A bell: inharmonic partials that die away at different rates.
void bell(Buffer& b, double start, double dur, double f, double amp) {
  const double ratios[] = {1.0, 2.0, 2.76, 4.07};
  const double gains[] = {1.0, 0.45, 0.3, 0.12};
  for (int k = 0; k < 4; ++k)
    tone(b, start, dur / (1 + k * 0.6), f * ratios[k], f * ratios[k], amp * gains[k]);
}

// Band-limited noise: a one-pole low-pass (cut-off gliding from c0 to c1 Hz) minus a slower one.
void whoosh(Buffer& b, double start, double dur, double c0, double c1, double amp, uint32_t seed) {
  size_t s0 = samples(start), n = samples(dur);
  ensure(b, s0 + n);
  Noise nz;
  // The seed must not be zero, or the noise would be a constant.
  nz.s = seed;
  double lp = 0, lp2 = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double c = c0 * std::pow(c1 / c0, t / dur);
    // Turns the cut-off in Hz into the filter's step per sample. It is worked out anew each time
    // because the cut-off is gliding.
    double a = 1 - std::exp(-2 * kPi * c / kRate);
    double a2 = 1 - std::exp(-2 * kPi * c * 0.35 / kRate);
    double x = nz.next();
    lp += a * (x - lp);
    // Both filters follow the same noise, so their difference cancels the low end they share and
    // leaves a band from roughly 0.35 c to c.
    lp2 += a2 * (x - lp2);
    double shape = std::sin(kPi * t / dur);  // swells and fades
    b[s0 + i] += amp * shape * shape * (lp - lp2) * 3;
  }
}

// A short falling tone with a 6 ms burst of noise on top for the attack. The noise fades in a
// straight line to nearly nothing, so it ends without a step.
void click(Buffer& b, double start, double f, double amp, double dur = 0.03, uint32_t seed = 7) {
  tone(b, start, dur, f, f * 0.7, amp, Wave::Sine, 0.0005);
  size_t s0 = samples(start), n = samples(0.006);
  ensure(b, s0 + n);
  Noise nz;
  nz.s = seed;
  for (size_t i = 0; i < n; ++i) b[s0 + i] += amp * 0.5 * nz.next() * (1 - static_cast<double>(i) / n);
}

double note(int midi) {
  // MIDI numbering: 69 is 440 Hz and each 12 steps double it, so 81 is 880 Hz and 76 about 659 Hz.
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void chord(Buffer& b, double start, double dur, std::initializer_list<int> notes, double amp,
           Wave w = Wave::Sine) {
  // Shares the level among the notes so that larger chords don't get much louder: four notes at
  // amp 0.4 get 0.16 each.
  for (int m : notes) tone(b, start, dur, note(m), note(m), amp / notes.size() * 1.6, w, 0.01);
}

// Starts a note every step seconds. When dur is longer than step, as in the sounds below, the
// notes ring into each other.
void arpeggio(Buffer& b, double start, double step, double dur, std::initializer_list<int> notes, double amp,
              Wave w = Wave::Sine) {
  double t = start;
  for (int m : notes) {
    tone(b, t, dur, note(m), note(m), amp, w, 0.004);
    t += step;
  }
}

// name becomes part of the file name, so changing it changes the file written. make receives an
// empty buffer and adds its layers to it.
struct Sound {
  const char* name;
  std::function<void(Buffer&)> make;
};

// Built once, on the first call, and then shared; main reads it again for its final count.
// Amplitudes within one recipe only set the balance of its layers, since writeWav brings each
// sound to the same peak.
const std::vector<Sound>& sounds() {
  static const std::vector<Sound> list = {
      {"badoomph",
       [](Buffer& b) {
         // A deep falling thud, with a shorter tone an octave up and a burst of noise to sharpen
         // its start.
         tone(b, 0, 0.34, 170, 48, 0.9, Wave::Sine, 0.003);
         tone(b, 0.0, 0.12, 340, 120, 0.25, Wave::Triangle, 0.002);
         whoosh(b, 0, 0.16, 900, 200, 0.5, 11);
       }},
      {"bing", [](Buffer& b) { bell(b, 0, 0.7, 1318.5, 0.7); }},
      {"click", [](Buffer& b) { click(b, 0, 2100, 0.7, 0.05); }},
      {"click2", [](Buffer& b) { click(b, 0, 1250, 0.7, 0.065, 19); }},
      {"coinarrive1",
       [](Buffer& b) {
         tone(b, 0, 0.09, note(83), note(83), 0.35, Wave::Square);
         tone(b, 0.07, 0.22, note(88), note(88), 0.35, Wave::Square);
         bell(b, 0.07, 0.25, note(100), 0.15);
       }},
      {"coinarrive2",
       [](Buffer& b) {
         arpeggio(b, 0, 0.06, 0.16, {88, 92, 95}, 0.3, Wave::Square);
         // Comes in with the third note of the arpeggio, at 2 * 0.06 seconds.
         bell(b, 0.12, 0.3, note(103), 0.12);
       }},
      {"definitionin",
       [](Buffer& b) {
         whoosh(b, 0, 0.42, 300, 4500, 0.8, 23);
         tone(b, 0.05, 0.37, 300, 700, 0.12, Wave::Sine, 0.12);
       }},
      {"definitionout",
       [](Buffer& b) {
         // Mirrors the noise sweep of definitionin, falling from 4500 to 300 Hz where that one
         // rises.
         whoosh(b, 0, 0.42, 4500, 300, 0.8, 29);
         tone(b, 0.0, 0.37, 700, 300, 0.12, Wave::Sine, 0.05);
       }},
      {"gliphup1", [](Buffer& b) { tone(b, 0, 0.38, 420, 1250, 0.5, Wave::Sine, 0.01, 9); }},
      {"hollow",
       [](Buffer& b) {
         tone(b, 0, 0.16, 540, 500, 0.6, Wave::Sine, 0.001);
         tone(b, 0, 0.08, 1620, 1500, 0.18, Wave::Sine, 0.001);
       }},
      {"nextpuzzle",
       [](Buffer& b) {
         double t = 0;
         for (int m : {72, 76, 79, 84}) {
           // The four bells start 0.11 seconds apart and ring for 0.55, so the whole sound lasts
           // 0.88 seconds.
           bell(b, t, 0.55, note(m), 0.35);
           t += 0.11;
         }
       }},
      {"nice1",
       [](Buffer& b) {
         arpeggio(b, 0, 0.08, 0.45, {76, 79, 84}, 0.35, Wave::Triangle);
       }},
      {"nice2",
       [](Buffer& b) {
         arpeggio(b, 0, 0.07, 0.4, {74, 78, 81, 86}, 0.3, Wave::Triangle);
         // Enters at 0.28, one step after the last arpeggio note at 0.21.
         bell(b, 0.28, 0.4, note(93), 0.12);
       }},
      {"nice3",
       [](Buffer& b) {
         tone(b, 0, 0.14, note(84), note(84), 0.3, Wave::Triangle);
         tone(b, 0.06, 0.22, note(91), note(91), 0.3, Wave::Triangle);
       }},
      {"ploopup", [](Buffer& b) { tone(b, 0, 0.18, 280, 940, 0.6, Wave::Sine, 0.003); }},
      {"ploopy",
       [](Buffer& b) {
         tone(b, 0, 0.06, 900, 420, 0.5, Wave::Sine, 0.002);
         tone(b, 0.05, 0.15, 420, 780, 0.45, Wave::Sine, 0.002);
       }},
      {"pop1", [](Buffer& b) { tone(b, 0, 0.08, 520, 260, 0.7, Wave::Sine, 0.001); }},
      {"pop2", [](Buffer& b) { tone(b, 0, 0.08, 620, 310, 0.7, Wave::Sine, 0.001); }},
      {"pop3", [](Buffer& b) { tone(b, 0, 0.08, 740, 370, 0.7, Wave::Sine, 0.001); }},
      {"pop4", [](Buffer& b) { tone(b, 0, 0.08, 880, 440, 0.7, Wave::Sine, 0.001); }},
      {"pop5", [](Buffer& b) { tone(b, 0, 0.08, 1040, 520, 0.7, Wave::Sine, 0.001); }},
      {"streakappear",
       [](Buffer& b) {
         whoosh(b, 0, 0.5, 600, 6000, 0.35, 31);
         double t = 0.1;
         for (int m : {79, 83, 86, 91, 95}) {
           bell(b, t, 0.7, note(m), 0.16);
           t += 0.07;
         }
       }},
      {"success1",
       [](Buffer& b) {
         tone(b, 0, 0.2, note(79), note(79), 0.4, Wave::Triangle);
         tone(b, 0.12, 0.38, note(84), note(84), 0.45, Wave::Triangle);
       }},
      {"success2",
       [](Buffer& b) {
         arpeggio(b, 0, 0.06, 0.34, {72, 76, 79, 84}, 0.32, Wave::Square);
       }},
      {"success3",
       [](Buffer& b) {
         // The alternating offset makes the line zigzag upwards: notes 92, 96, 94, 98, 96.
         for (int i = 0; i < 5; ++i) bell(b, i * 0.045, 0.22, note(88 + (i % 2 ? 7 : 4) + i), 0.16);
       }},
      {"success4",
       [](Buffer& b) {
         arpeggio(b, 0, 0.12, 0.24, {67, 72, 76}, 0.3, Wave::Square);
         // Starts at 0.36, where a fourth arpeggio step would fall, so the chord lands on the
         // beat.
         chord(b, 0.36, 0.74, {72, 76, 79, 84}, 0.4, Wave::Triangle);
       }},
      {"twotones1",
       [](Buffer& b) {
         tone(b, 0, 0.22, note(81), note(81), 0.4, Wave::Sine, 0.005);
         tone(b, 0.2, 0.3, note(76), note(76), 0.4, Wave::Sine, 0.005);
       }},
  };
  return list;
}

// Writes the low byte first whatever the machine's own byte order, as WAV requires; put32 builds
// on it with the low half first.
void put16(std::FILE* f, uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, uint32_t v) {
  put16(f, static_cast<uint16_t>(v & 0xffff));
  put16(f, static_cast<uint16_t>(v >> 16));
}

// Takes the buffer by value because it changes the samples; main moves its buffer in, so nothing
// is copied.
bool writeWav(const std::string& path, Buffer b) {
  // A short fade at the end so no sound stops with a click (the onsets are shaped by each envelope);
  // then normalise to -2 dBFS.
  size_t fade = std::min<size_t>(b.size() / 4, samples(0.003));
  for (size_t i = 0; i < fade; ++i) {
    // i counts back from the end, so the very last sample becomes exactly zero.
    b[b.size() - 1 - i] *= static_cast<double>(i) / fade;
  }
  double peak = 0;
  for (double v : b) peak = std::max(peak, std::fabs(v));
  // A silent buffer gets a gain of 0 instead of a division by zero.
  double gain = peak > 0 ? 0.79 / peak : 0;
  // The samples go to a temporary name and are renamed at the end, so an incomplete file doesn't
  // take the final name.
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The size of everything after this field: 36 bytes of remaining header plus the samples.
  put32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, kRate);
  // Bytes per second: one channel of two bytes per sample. The next two fields hold the bytes per
  // frame and the bits per sample.
  put32(f, kRate * 2);
  put16(f, 2);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, bytes);
  for (double v : b) {
    // The loudest sample lands at about 0.79 * 32767 = 25886. Scaling by 32767 keeps both signs
    // within 16 bits.
    long s = std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0);
    put16(f, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  bool ok = std::fflush(f) == 0;
  // fclose comes first in the condition so that the file is closed even when the flush failed.
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Exits with 0 when all sounds were written, 1 when some failed and 2 for wrong arguments.
int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A trailing --out without a directory falls through to the usage message.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: soundgen --out DIR\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: soundgen --out DIR\n");
    return 2;
  }
  int failed = 0;
  for (const Sound& s : sounds()) {
    Buffer b;
    s.make(b);
    std::string path = out + "/zz_" + s.name + "_wav.wav";
    // One failed file doesn't stop the rest; failures are counted and decide the exit code.
    if (!writeWav(path, std::move(b))) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
      ++failed;
    }
  }
  std::printf("soundgen: %zu sounds in %s\n", sounds().size() - failed, out.c_str());
  return failed ? 1 : 0;
}
