// Notation parsing and the loop the parts are mixed into.
#include "tools/assets/score.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace assets {

namespace {

// The scores are written in this program, so a mistake in one is a bug in the
// generator: stop loudly instead of writing a wrong tune.
[[noreturn]] void bad_score(const std::string& what) {
  std::fprintf(stderr, "tm_assetgen: bad score: %s\n", what.c_str());
  // Because this never returns, callers need no error path: the code after a failed check can rely
  // on the checked condition.
  std::abort();
}

// Reads the letter and an optional accidental, and leaves pos on the first character not consumed.
// parse_pitch reads the octave from there and parse_chords the chord quality.
int pitch_class(const std::string& name, size_t& pos) {
  static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') bad_score("pitch " + name);
  int pc = letters[name[0] - 'A'];
  pos = 1;
  if (pos < name.size() && name[pos] == '#') {
    ++pc;
    ++pos;
  } else if (pos < name.size() && name[pos] == 'b') {
    --pc;
    ++pos;
  }
  // Adding 12 first keeps a flattened C from going negative: Cb is -1, which becomes 11. B# is 12
  // and becomes 0.
  return (pc + 12) % 12;
}

// The step of a chord pattern: 1 3 5 7 8 pick one tone.
int chord_tone(const Chord& chord, char degree) {
  switch (degree) {
    case '1':
      return chord.root;
    case '3':
      return chord.root + chord.intervals[0];
    case '5':
      return chord.root + chord.intervals[1];
    case '7':
      // A triad has no seventh of its own, so '7' falls back to the minor seventh, 10 semitones
      // above the root.
      return chord.root + (chord.intervals.size() > 2 ? chord.intervals[2] : 10);
    case '8':
      return chord.root + 12;
    default:
      bad_score(std::string("chord degree ") + degree);
  }
}

// Chords are not cycled: a beat past the end of the progression gets the last chord. The list must
// not be empty; parse_chords ensures that.
const Chord& chord_at(const std::vector<Chord>& chords, double beat) {
  // The small tolerance is there because start beats are running sums. With three chords in a bar
  // each lasts 4/3 beats, which is not exact in binary, and a step right on a boundary must still
  // get the new chord.
  for (const Chord& c : chords)
    if (beat >= c.start_beat - 1e-9 && beat < c.start_beat + c.beats - 1e-9) return c;
  return chords.back();
}

}  // namespace

double parse_pitch(const std::string& name) {
  size_t pos = 0;
  const int pc = pitch_class(name, pos);
  if (pos >= name.size()) bad_score("octave missing in " + name);
  const int octave = std::atoi(name.c_str() + pos);
  // Cb and B# cross into the neighbouring octave.
  int midi = 12 * (octave + 1) + pc;
  // pitch_class has already wrapped the accidental within the octave, so Cb4 arrives as 71 and
  // drops to 59, the same key as B3. B#3 arrives as 48 and rises to 60, which is C4.
  if (name[0] == 'C' && name.size() > 1 && name[1] == 'b') midi -= 12;
  if (name[0] == 'B' && name.size() > 1 && name[1] == '#') midi += 12;
  return midi;
}

std::vector<Note> parse_tune(const std::string& text) {
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos) bad_score("note without length: " + token);
    const std::string pitch = token.substr(0, colon);
    const double beats = std::atof(token.c_str() + colon + 1);
    // atof gives 0 for text that is not a number, so this catches a missing or garbled length as
    // well as a negative one.
    if (beats <= 0) bad_score("length of " + token);
    notes.push_back({pitch == "r" ? -1.0 : parse_pitch(pitch), beats});
  }
  return notes;
}

std::vector<Chord> parse_chords(const std::string& bars) {
  std::vector<Chord> chords;
  std::istringstream in(bars);
  std::string bar;
  double beat = 0;
  while (in >> bar) {
    std::vector<std::string> names;
    std::string name;
    std::istringstream parts(bar);
    while (std::getline(parts, name, ',')) names.push_back(name);
    // "Bb,Gm" gives two beats to each chord, and a bar with one name gives it all four.
    const double each = 4.0 / names.size();
    for (const std::string& n : names) {
      size_t pos = 0;
      Chord c{beat, each, pitch_class(n, pos), {}};
      const std::string quality = n.substr(pos);
      if (quality.empty()) {
        c.intervals = {4, 7};
      } else if (quality == "m") {
        c.intervals = {3, 7};
      } else if (quality == "7") {
        c.intervals = {4, 7, 10};
      } else if (quality == "m7") {
        c.intervals = {3, 7, 10};
      } else if (quality == "dim") {
        c.intervals = {3, 6, 9};
      } else {
        bad_score("chord " + n);
      }
      chords.push_back(c);
      beat += each;
    }
  }
  if (chords.empty()) bad_score("no chords");
  return chords;
}

Loop::Loop(double bpm, int bars)
    : bpm_(bpm),
      bars_(bars),
      // Whole output samples long, so the loop keeps its length once it is
      // brought down to the game's rate.
      samples_(static_cast<size_t>(samples_for(bars * 4.0 * 60.0 / bpm) / OVERSAMPLE * OVERSAMPLE),
               0.0) {}

int Loop::sample_at(double beat) const {
  return samples_for(seconds(beat));
}

void Loop::add(double beat, const Samples& sound, double gain) {
  // The sound is mixed into the existing samples, so parts may be added in any order and overlap.
  mix_into(samples_, sound, sample_at(beat), gain, true);
}

// legato shortens only the sounding time. At 120 bpm a one-beat note sounds for 0.46 s with the
// default 0.92, yet the next note still starts a full beat later.
void play_tune(Loop& loop, const std::string& tune, const Voice& voice, double gain,
               double start_beat, double legato) {
  double beat = start_beat;
  for (const Note& n : parse_tune(tune)) {
    if (n.midi >= 0)
      loop.add(beat, voice(midi_to_hz(n.midi), loop.seconds(n.beats * legato)), gain);
    beat += n.beats;
  }
  // Rests count towards the length too. The tolerance lets a tune that fills the loop exactly pass
  // despite rounding in the running sum.
  if (beat > loop.beats() + 1e-9)
    bad_score("tune runs past the end of the loop: " + tune.substr(0, 40));
}

void play_pattern(Loop& loop, const std::vector<Chord>& chords, const std::string& pattern,
                  int octave, const Voice& voice, double gain) {
  if (pattern.size() != 16) bad_score("pattern must have 16 steps: " + pattern);
  const int base = 12 * (octave + 1);
  for (int bar = 0; bar < loop.bars(); ++bar) {
    for (int step = 0; step < 16; ++step) {
      const char ch = pattern[step];
      // A '-' is skipped here because the step that started the note has already counted it below.
      // One with no note before it in the bar is therefore silent.
      if (ch == '.' || ch == '-') continue;
      int length = 1;
      while (step + length < 16 && pattern[step + length] == '-') ++length;
      // The hold count stops at step 16, so a note cannot be held over the bar line. "1---" has
      // length 4, which is one beat, and is held for 0.9 of it.
      const double beat = bar * 4.0 + step * 0.25;
      const Chord& chord = chord_at(chords, beat);
      const double held = loop.seconds(length * 0.25 * 0.9);
      if (ch == 'x') {
        // The gain is split over the root and its intervals, then raised by 1.4 so the chord is
        // not too faint beside single notes. For a triad at gain 0.6 each tone gets 0.28.
        const double share = gain / (chord.intervals.size() + 1);
        loop.add(beat, voice(midi_to_hz(base + chord.root), held), share * 1.4);
        for (int iv : chord.intervals)
          loop.add(beat, voice(midi_to_hz(base + chord.root + iv), held), share * 1.4);
      } else {
        loop.add(beat, voice(midi_to_hz(base + chord_tone(chord, ch)), held), gain);
      }
    }
  }
}

void play_drums(Loop& loop, const std::string& pattern, const std::vector<Samples>& hits,
                double gain) {
  std::vector<std::string> bars;
  std::string bar;
  std::istringstream in(pattern);
  while (std::getline(in, bar, '|')) {
    if (bar.size() != 16) bad_score("drum bar must have 16 steps: " + bar);
    bars.push_back(bar);
  }
  // Without bars or sounds the part stays silent; returning here also keeps the two remainders
  // below from dividing by zero.
  if (bars.empty() || hits.empty()) return;
  size_t turn = 0;
  // turn advances with each hit played, not with each step, and carries on across bars. With two
  // sounds, successive hits alternate however many rests lie between them.
  auto hit = [&](double beat, double g) { loop.add(beat, hits[turn++ % hits.size()], g); };
  for (int b = 0; b < loop.bars(); ++b) {
    const std::string& steps = bars[b % bars.size()];
    for (int s = 0; s < 16; ++s) {
      const double beat = b * 4.0 + s * 0.25;
      switch (steps[s]) {
        case 'x':
          hit(beat, gain);
          break;
        case 'X':
          hit(beat, gain * 1.45);
          break;
        case 'o':
          hit(beat, gain * 0.5);
          break;
        case 'r':
          // Four hits 0.0625 beats apart fill exactly one 0.25-beat step, and each takes the next
          // sound in turn.
          for (int k = 0; k < 4; ++k) hit(beat + k * 0.0625, gain * 0.6);
          break;
        case '.':
          break;
        default:
          bad_score(std::string("drum step ") + steps[s]);
      }
    }
  }
}

}  // namespace assets
