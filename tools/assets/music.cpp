// The title march, the five level loops and the game-over jingle. Every loop
// is whole bars long and mixed with wrap-around, so the last bar's tails ring
// into the first and the loop repeats without a seam. The levels rise in tempo
// and weight from a quiet patrol to the last stand.
#include <cmath>

#include "tools/assets/instruments.h"
#include "tools/assets/score.h"
#include "tools/assets/sounds.h"

namespace assets {

namespace {

// A drum pattern with a hit only on the first bar of every `every` bars.
std::string once_every(const std::string& hit_bar, int every) {
  std::string pattern = hit_bar;
  for (int i = 1; i < every; ++i) pattern += "|................";
  return pattern;
}

std::vector<Samples> snares() {
  return {snare(0), snare(1), snare(2)};
}
std::vector<Samples> hats() {
  return {hihat(0), hihat(1)};
}

// The low end of the mix high-passed at 65 Hz, run around the loop twice so
// the filter's state at the end carries into the start.
void cut_rumble(Samples& s) {
  Biquad first(Biquad::Kind::HighPass, 65, 0.7071);
  Samples out = s;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < s.size(); ++i) out[i] = first.process(s[i]);
  s = out;
}

Samples finished(Loop& loop, double reverb, double hall = 0.72) {
  cut_rumble(loop.samples());
  add_reverb(loop.samples(), reverb, hall, true);
  finish_loop(loop.samples());
  return loop.samples();
}

// A level's music: its theme played `passes` times round the loop. The first
// pass states it; the second is the B section, the lead an octave up over a
// counter-melody of chord tones; a third pass returns to the theme with the
// counter-melody still running. `chords` covers one pass.
std::vector<Chord> through_passes(const std::vector<Chord>& chords, int passes, double beats) {
  std::vector<Chord> all;
  for (int p = 0; p < passes; ++p)
    for (Chord c : chords) {
      c.start_beat += p * beats;
      all.push_back(c);
    }
  return all;
}

// The counter-melody: a slow line of chord tones against the theme, over one
// pass of the chords from `start_beat`. Each chord gives two notes, third and
// fifth, in turns rising and falling, kept within one octave.
void play_counter(Loop& loop, const std::vector<Chord>& one_pass, int octave, const Voice& voice,
                  double gain, double start_beat) {
  const int base = 12 * (octave + 1);
  int turn = 0;
  for (const Chord& c : one_pass) {
    if (c.intervals.empty()) continue;
    const int third = (c.root + c.intervals[0]) % 12;
    const int fifth = (c.root + (c.intervals.size() > 1 ? c.intervals[1] : 7)) % 12;
    const int notes[2] = {turn % 2 == 0 ? third : fifth, turn % 2 == 0 ? fifth : third};
    const double half = c.beats / 2;
    for (int k = 0; k < 2; ++k)
      loop.add(start_beat + c.start_beat + k * half,
               voice(midi_to_hz(base + notes[k]), loop.seconds(half * 0.95)), gain);
    ++turn;
  }
}

Voice octave_up(const Voice& voice) {
  return [voice](double hz, double held) { return voice(hz * 2, held); };
}

// Hall reverb for the level loops: a longer, fuller decay than the title's.
constexpr double HALL = 0.84;

}  // namespace

Samples make_sp066() {
  // A march in B flat: fanfare, theme, and a cadence that leads back in.
  Loop loop(120, 16);
  const auto chords = parse_chords("Bb Bb Eb F Bb Bb F7 Bb Eb F Bb,Gm F Bb,Eb Bb F7 Bb");
  play_tune(loop,
            "F4:0.5 F4:0.25 F4:0.25 Bb4:1 D5:1 F5:1  D5:0.75 C5:0.25 Bb4:1 F4:2 "
            "G4:0.75 A4:0.25 Bb4:1 C5:1 D5:1  Eb5:1 C5:1 A4:1 F4:1 "
            "Bb4:1.5 C5:0.5 D5:1 Bb4:1  F5:2 D5:1 Bb4:1 "
            "C5:1 D5:0.5 Eb5:0.5 F5:1 A4:1  Bb4:3 r:1 "
            "Eb5:1.5 D5:0.5 C5:1 Bb4:1  A4:1 Bb4:1 C5:2 "
            "D5:1.5 C5:0.5 Bb4:1 G4:1  F4:1 A4:1 C5:2 "
            "Bb4:1.5 C5:0.5 D5:1 Eb5:1  F5:1.5 G5:0.5 F5:1 D5:1 "
            "Eb5:1 C5:1 A4:1 C5:1  Bb4:2 F4:1 r:1",
            brass, 0.55);
  play_tune(loop,
            "D4:4 D4:4 Eb4:4 Eb4:2 C4:2 D4:4 D4:2 F4:2 Eb4:2 C4:2 D4:3 r:1 "
            "G4:2 F4:2 F4:2 Eb4:2 F4:2 D4:2 C4:2 Eb4:2 D4:2 G4:2 F4:4 Eb4:2 F4:2 D4:2 r:2",
            horn, 0.3);
  // The glockenspiel doubles the theme an octave up the second time through.
  play_tune(
      loop,
      "Eb6:1.5 D6:0.5 C6:1 Bb5:1  A5:1 Bb5:1 C6:2 D6:1.5 C6:0.5 Bb5:1 G5:1  F5:1 A5:1 C6:2 "
      "Bb5:1.5 C6:0.5 D6:1 Eb6:1  F6:1.5 G6:0.5 F6:1 D6:1 Eb6:1 C6:1 A5:1 C6:1  Bb5:2 F5:1 r:1",
      glock, 0.16, 32);
  play_pattern(loop, chords, "1-------5-------", 2, tuba, 0.45);
  play_pattern(loop, chords, "....x-......x-..", 3, horn, 0.32);
  play_drums(loop, "X..xX.x.X..xX.x.|X..xX.x.X..xX.x.|X..xX.x.X..xX.x.|X.x.X.x.rrrrX...", snares(),
             0.2);
  play_drums(loop, "x.......x.......", {bass_drum()}, 0.45);
  play_drums(loop, once_every("X...............", 8), {crash()}, 0.3);
  return finished(loop, 0.22);
}

Samples make_lvl1() {
  // Patrol in D minor: a pulsing bass, a sonar bell, a lone clarinet.
  const int bars = 12, passes = 3;
  const double pass_beats = bars * 4.0;
  Loop loop(100, bars * passes);
  const auto one_pass = parse_chords("Dm Dm C Dm Bb C Dm Dm Gm Am Bb A");
  const auto chords = through_passes(one_pass, passes, pass_beats);
  const std::string theme =
      "r:8 E5:1.5 D5:0.5 C5:1 G4:1  A4:3 r:1  D5:1 F5:1 E5:1 D5:1  C5:1.5 D5:0.5 E5:2 "
      "F5:1 E5:0.5 D5:0.5 A4:2  D5:3 r:1  G4:1 Bb4:1 D5:1.5 C5:0.5  C5:1 E5:1 A4:2 "
      "Bb4:1 D5:1 F5:1.5 E5:0.5  E5:2 C#5:1 A4:1";
  const Voice lead = reed;
  for (int p = 0; p < passes; ++p)
    play_tune(loop, theme, p == 1 ? octave_up(lead) : lead, p == 1 ? 0.42 * 0.8 : 0.42,
              p * pass_beats);
  // The counter-melody, from the B section on.
  for (int p = 1; p < passes; ++p) play_counter(loop, one_pass, 4, horn, 0.2, p * pass_beats);
  play_pattern(loop, chords, "1-.1..5.1-.1..8.", 2, pizzicato, 0.5);
  play_pattern(loop, chords, "x---------------", 3, strings, 0.3);
  play_tune(loop, "A6:4 r:12 A6:4 r:12 A6:4 r:12", glock, 0.22);
  play_drums(loop, "o.x.o.x.o.x.o.x.", hats(), 0.1);
  play_drums(loop, "....o.......o...", snares(), 0.16);
  play_drums(loop, "x.........x.....", {bass_drum()}, 0.32);
  return finished(loop, 0.25, HALL);
}

Samples make_lvl2() {
  // The first air attack, E minor: driving bass, brass tune, backbeat.
  const int bars = 14, passes = 3;
  const double pass_beats = bars * 4.0;
  Loop loop(116, bars * passes);
  const auto one_pass = parse_chords("Em Em C D Em Em C B7 Am C G D C B7");
  const auto chords = through_passes(one_pass, passes, pass_beats);
  const std::string theme =
      "r:2 B4:0.5 B4:0.5 E5:1  G5:1.5 F#5:0.5 E5:1 B4:1  C5:1 E5:1 G5:1.5 E5:0.5  F#5:2 D5:1 A4:1 "
      "B4:1 E5:1 G5:1 B5:1  A5:1.5 G5:0.5 F#5:1 E5:1  E5:1 G5:1 C5:1 E5:1  D#5:2 F#5:1 B4:1 "
      "C5:1.5 B4:0.5 A4:1 C5:1  E5:1.5 D5:0.5 C5:1 E5:1  D5:1 B4:1 G4:1 B4:1  A4:2 F#4:1 A4:1 "
      "G4:1 C5:1 E5:1 G5:1  F#5:2 D#5:1 B4:1";
  const Voice lead = brass;
  for (int p = 0; p < passes; ++p)
    play_tune(loop, theme, p == 1 ? octave_up(lead) : lead, p == 1 ? 0.5 * 0.8 : 0.5,
              p * pass_beats);
  // The counter-melody, from the B section on.
  for (int p = 1; p < passes; ++p) play_counter(loop, one_pass, 4, strings, 0.16, p * pass_beats);
  play_pattern(loop, chords, "1.1.1.1.1.1.5.8.", 2, pizzicato, 0.5);
  play_pattern(loop, chords, "x-------x---x---", 3, strings, 0.3);
  play_drums(loop, "x.......x.x.....", {bass_drum()}, 0.45);
  play_drums(loop,
             "....x.......x...|....x.......x...|....x.......x...|....x.......x...|"
             "....x.......x...|....x.......x...|....x.......x.xx|....x.......x...|"
             "....x.......x...|....x.......x...|....x.......x...|....x.......x...|"
             "....x.......x...|....x...x.x.rrrr",
             snares(), 0.3);
  play_drums(loop, "x.x.x.x.x.x.x.x.", hats(), 0.12);
  play_drums(loop, once_every("X...............", 14), {crash()}, 0.25);
  return finished(loop, 0.2, HALL);
}

Samples make_lvl3() {
  // Battle at dusk, C minor: running string figure, brass, timpani.
  const int bars = 16, passes = 2;
  const double pass_beats = bars * 4.0;
  Loop loop(124, bars * passes);
  const auto one_pass = parse_chords("Cm Cm Ab Bb Cm Cm Fm G Ab Bb Cm Cm Fm G Cm G");
  const auto chords = through_passes(one_pass, passes, pass_beats);
  const std::string theme =
      "C5:2 Eb5:1 G5:1  F5:1.5 Eb5:0.5 D5:1 C5:1  Eb5:2 C5:1 Ab4:1  Bb4:1.5 C5:0.5 D5:2 "
      "G5:2 Eb5:1 G5:1  C6:1.5 Bb5:0.5 G5:2  Ab5:1 G5:1 F5:1 Ab5:1  G5:3 r:1 "
      "Eb5:1 F5:1 G5:1 Ab5:1  F5:1 G5:1 Bb5:2  G5:1.5 F5:0.5 Eb5:1 D5:1  C5:3 r:1 "
      "Ab4:1 C5:1 F5:1.5 Eb5:0.5  D5:1 B4:1 G4:2  C5:1 Eb5:1 G5:1 C6:1  B5:2 D5:1 G4:1";
  // The lead stands over the band: the horn and its counter-melody carry
  // the tune, the string figure runs above the bass, and the low end (bass,
  // timpani, drum) backs them rather than burying them.
  const Voice lead = horn;
  for (int p = 0; p < passes; ++p)
    play_tune(loop, theme, p == 1 ? octave_up(lead) : lead, p == 1 ? 0.8 * 0.8 : 0.8,
              p * pass_beats);
  // The counter-melody, from the B section on.
  for (int p = 1; p < passes; ++p) play_counter(loop, one_pass, 4, reed, 0.3, p * pass_beats);
  play_pattern(loop, chords, "1358531813585318", 4, strings, 0.16);
  play_pattern(loop, chords, "1-.1-.1-1-.1-.5-", 2, pizzicato, 0.3);
  play_pattern(
      loop, chords, "1...............", 2, [](double hz, double) { return timpani(hz); }, 0.25);
  play_drums(loop, "x..x..x.x..x..x.", {bass_drum()}, 0.2);
  play_drums(loop, "....x.......x..o|....x.......x..o|....x.......x..o|....x...x.x.xxxx", snares(),
             0.28);
  play_drums(loop, once_every("X...............", 8), {crash()}, 0.25);
  return finished(loop, 0.22, HALL);
}

Samples make_lvl4() {
  // Battle in the storm, A minor: tremolo strings, brass stabs, heavy drums.
  const int bars = 16, passes = 3;
  const double pass_beats = bars * 4.0;
  Loop loop(132, bars * passes);
  const auto one_pass = parse_chords("Am Am F E Am Am Dm E F G Am Am Dm E Am E");
  const auto chords = through_passes(one_pass, passes, pass_beats);
  const std::string theme =
      "A4:3 C5:1  B4:1 A4:1 E4:2  F4:1.5 G4:0.5 A4:1 C5:1  B4:3 G#4:1 "
      "A4:1 C5:1 E5:2  D5:1 C5:1 B4:1 A4:1  F5:2 E5:1 D5:1  E5:3 r:1 "
      "C5:1 F5:1 A5:2  G5:1 F5:1 D5:2  E5:1.5 D5:0.5 C5:1 B4:1  A4:3 r:1 "
      "D5:1 F5:1 A5:1.5 G5:0.5  G#5:2 E5:1 B4:1  C5:1 B4:1 A4:1 C5:1  B4:2 G#4:1 E4:1";
  // The strings' tune stands over the storm: the brass stabs sit above the
  // bass, and the tuba, timpani and drum back the tune rather than bury it.
  const Voice lead = strings;
  for (int p = 0; p < passes; ++p)
    play_tune(loop, theme, p == 1 ? octave_up(lead) : lead, p == 1 ? 0.85 * 0.8 : 0.85,
              p * pass_beats);
  // The counter-melody, from the B section on.
  for (int p = 1; p < passes; ++p) play_counter(loop, one_pass, 4, horn, 0.3, p * pass_beats);
  play_pattern(loop, chords, "3535353535353535", 4, strings, 0.16);
  play_pattern(loop, chords, "x..x..x...x..x..", 4, horn, 0.24);
  play_pattern(loop, chords, "1-.1..1.1-.1..5.", 1, tuba, 0.22);
  play_pattern(
      loop, chords, "1.......1.......", 2, [](double hz, double) { return timpani(hz); }, 0.2);
  play_drums(loop, "x..x..x.x..x..x.", {bass_drum()}, 0.22);
  play_drums(loop,
             "....X..x....X...|....X..x....X...|....X..x....X...|....X..x....rrrr|"
             "....X..x....X...|....X..x....X...|....X..x....X...|....X..x..xxXXXX",
             snares(), 0.28);
  play_drums(loop, "xxxxxxxxxxxxxxxx", hats(), 0.08);
  play_drums(loop, once_every("X...............", 4), {crash()}, 0.22);
  return finished(loop, 0.2, HALL);
}

Samples make_lvl5() {
  // The last stand, D minor at full tilt: everything the band has.
  const int bars = 20, passes = 2;
  const double pass_beats = bars * 4.0;
  Loop loop(144, bars * passes);
  const auto one_pass = parse_chords("Dm Dm Bb C Dm Dm Gm A Bb C Dm Bb Gm A Dm Dm Bb C A A");
  const auto chords = through_passes(one_pass, passes, pass_beats);
  const std::string theme =
      "D5:1 F5:1 A5:1.5 G5:0.5  F5:1 E5:1 D5:2  F5:1 Bb5:1 A5:1 G5:1  E5:1.5 F5:0.5 G5:2 "
      "A5:1 D6:1 C6:1 A5:1  Bb5:1 A5:1 F5:2  G5:1 Bb5:1 D6:1.5 C6:0.5  C#6:2 A5:2 "
      "D6:1.5 C6:0.5 Bb5:1 A5:1  G5:1.5 F5:0.5 E5:1 C5:1  D5:1 F5:1 A5:2  Bb5:1 A5:1 G5:1 F5:1 "
      "G5:2 Bb5:1 G5:1  A5:2 E5:1 C#5:1  D5:4  r:2 A4:0.5 D5:0.5 F5:1 "
      "Bb5:2 A5:1 G5:1  C6:2 Bb5:1 G5:1  A5:1 G5:1 F5:1 E5:1  C#5:2 E5:1 A4:1";
  const Voice lead = [](double hz, double held) {
    Samples b = brass(hz, held), s = strings(hz, held);
    mix_into(b, s, 0, 0.6, false);
    return b;
  };
  // The tune stands over the band; the low end backs it.
  for (int p = 0; p < passes; ++p)
    play_tune(loop, theme, p == 1 ? octave_up(lead) : lead, p == 1 ? 0.7 * 0.8 : 0.7,
              p * pass_beats);
  // The counter-melody, from the B section on.
  for (int p = 1; p < passes; ++p) play_counter(loop, one_pass, 5, glock, 0.1, p * pass_beats);
  play_tune(loop,
            "A4:4 A4:4 F4:4 G4:4 A4:4 F4:4 D4:4 E4:4 F4:4 G4:4 F4:4 F4:4 D4:4 E4:4 F4:4 A4:4 "
            "F4:4 G4:4 E4:4 E4:4",
            horn, 0.26);
  play_pattern(loop, chords, "1585158515851585", 4, strings, 0.14);
  play_pattern(loop, chords, "1-8-1-8-1-8-1-8-", 1, tuba, 0.24);
  play_pattern(
      loop, chords, "1...............", 2, [](double hz, double) { return timpani(hz); }, 0.2);
  play_drums(loop, "x...x...x...x...", {bass_drum()}, 0.24);
  play_drums(loop, "....x.......x.ox|....x.......x.ox|....x.......x.ox|....x...x.x.rrrr", snares(),
             0.28);
  play_drums(loop, "xxxxxxxxxxxxxxxx", hats(), 0.1);
  play_drums(loop, once_every("X...............", 4), {crash()}, 0.25);
  return finished(loop, 0.18, HALL);
}

Samples make_gameover() {
  // A falling phrase in D minor over a timpani roll, ending on a low chord.
  const double bpm = 88;
  const double beat = 60.0 / bpm;
  Samples out(samples_for(beat * 7 + 1.2), 0.0);
  const int at_beat = samples_for(beat);
  auto at = [&](double beats) { return static_cast<int>(std::lround(beats * at_beat)); };
  const Note tune[] = {{parse_pitch("A4"), 1},
                       {parse_pitch("F4"), 1},
                       {parse_pitch("D4"), 1},
                       {parse_pitch("C#4"), 1},
                       {parse_pitch("D4"), 3}};
  double b = 0;
  for (const Note& n : tune) {
    mix_into(out, brass(midi_to_hz(n.midi), beat * n.beats * 0.95), at(b), 0.5, false);
    b += n.beats;
  }
  const char* chords[4][3] = {
      {"D3", "F3", "A3"}, {"Bb2", "D3", "F3"}, {"G2", "Bb2", "D3"}, {"A2", "C#3", "E3"}};
  for (int c = 0; c < 4; ++c)
    for (const char* p : chords[c])
      mix_into(out, horn(midi_to_hz(parse_pitch(p)), beat * 0.95), at(c), 0.18, false);
  for (const char* p : {"D2", "A2", "D3", "F3"})
    mix_into(out, strings(midi_to_hz(parse_pitch(p)), beat * 2.6), at(4), 0.3, false);
  // A roll swelling into the last chord, then one deep stroke.
  for (int k = 0; k < 16; ++k)
    mix_into(out, timpani(midi_to_hz(parse_pitch("A1"))), at(3 + k / 16.0), 0.1 + 0.02 * k, false);
  mix_into(out, timpani(midi_to_hz(parse_pitch("D2"))), at(4), 0.7, false);
  mix_into(out, tuba(midi_to_hz(parse_pitch("D2")), beat * 2.6), at(4), 0.4, false);
  add_reverb(out, 0.3, 0.75, false);
  finish_effect(out);
  return out;
}

}  // namespace assets
