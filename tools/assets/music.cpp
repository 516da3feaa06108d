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

Samples finished(Loop& loop, double reverb) {
  add_reverb(loop.samples(), reverb, 0.72, true);
  finish_loop(loop.samples());
  return loop.samples();
}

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
  Loop loop(100, 12);
  const auto chords = parse_chords("Dm Dm C Dm Bb C Dm Dm Gm Am Bb A");
  play_tune(loop,
            "r:8 E5:1.5 D5:0.5 C5:1 G4:1  A4:3 r:1  D5:1 F5:1 E5:1 D5:1  C5:1.5 D5:0.5 E5:2 "
            "F5:1 E5:0.5 D5:0.5 A4:2  D5:3 r:1  G4:1 Bb4:1 D5:1.5 C5:0.5  C5:1 E5:1 A4:2 "
            "Bb4:1 D5:1 F5:1.5 E5:0.5  E5:2 C#5:1 A4:1",
            reed, 0.42);
  play_pattern(loop, chords, "1-.1..5.1-.1..8.", 2, pizzicato, 0.5);
  play_pattern(loop, chords, "x---------------", 3, strings, 0.3);
  play_tune(loop, "A6:4 r:12 A6:4 r:12 A6:4 r:12", glock, 0.22);
  play_drums(loop, "o.x.o.x.o.x.o.x.", hats(), 0.1);
  play_drums(loop, "....o.......o...", snares(), 0.16);
  play_drums(loop, "x.........x.....", {bass_drum()}, 0.32);
  return finished(loop, 0.25);
}

Samples make_lvl2() {
  // The first air attack, E minor: driving bass, brass tune, backbeat.
  Loop loop(116, 14);
  const auto chords = parse_chords("Em Em C D Em Em C B7 Am C G D C B7");
  play_tune(
      loop,
      "r:2 B4:0.5 B4:0.5 E5:1  G5:1.5 F#5:0.5 E5:1 B4:1  C5:1 E5:1 G5:1.5 E5:0.5  F#5:2 D5:1 A4:1 "
      "B4:1 E5:1 G5:1 B5:1  A5:1.5 G5:0.5 F#5:1 E5:1  E5:1 G5:1 C5:1 E5:1  D#5:2 F#5:1 B4:1 "
      "C5:1.5 B4:0.5 A4:1 C5:1  E5:1.5 D5:0.5 C5:1 E5:1  D5:1 B4:1 G4:1 B4:1  A4:2 F#4:1 A4:1 "
      "G4:1 C5:1 E5:1 G5:1  F#5:2 D#5:1 B4:1",
      brass, 0.5);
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
  return finished(loop, 0.2);
}

Samples make_lvl3() {
  // Battle at dusk, C minor: running string figure, brass, timpani.
  Loop loop(124, 16);
  const auto chords = parse_chords("Cm Cm Ab Bb Cm Cm Fm G Ab Bb Cm Cm Fm G Cm G");
  play_tune(loop,
            "C5:2 Eb5:1 G5:1  F5:1.5 Eb5:0.5 D5:1 C5:1  Eb5:2 C5:1 Ab4:1  Bb4:1.5 C5:0.5 D5:2 "
            "G5:2 Eb5:1 G5:1  C6:1.5 Bb5:0.5 G5:2  Ab5:1 G5:1 F5:1 Ab5:1  G5:3 r:1 "
            "Eb5:1 F5:1 G5:1 Ab5:1  F5:1 G5:1 Bb5:2  G5:1.5 F5:0.5 Eb5:1 D5:1  C5:3 r:1 "
            "Ab4:1 C5:1 F5:1.5 Eb5:0.5  D5:1 B4:1 G4:2  C5:1 Eb5:1 G5:1 C6:1  B5:2 D5:1 G4:1",
            brass, 0.5);
  play_pattern(loop, chords, "1358531813585318", 3, strings, 0.2);
  play_pattern(loop, chords, "1-.1-.1-1-.1-.5-", 2, pizzicato, 0.5);
  play_pattern(
      loop, chords, "1...............", 2, [](double hz, double) { return timpani(hz); }, 0.5);
  play_drums(loop, "x..x..x.x..x..x.", {bass_drum()}, 0.35);
  play_drums(loop, "....x.......x..o|....x.......x..o|....x.......x..o|....x...x.x.xxxx", snares(),
             0.28);
  play_drums(loop, once_every("X...............", 8), {crash()}, 0.25);
  return finished(loop, 0.22);
}

Samples make_lvl4() {
  // Battle in the storm, A minor: tremolo strings, brass stabs, heavy drums.
  Loop loop(132, 16);
  const auto chords = parse_chords("Am Am F E Am Am Dm E F G Am Am Dm E Am E");
  play_tune(loop,
            "A4:3 C5:1  B4:1 A4:1 E4:2  F4:1.5 G4:0.5 A4:1 C5:1  B4:3 G#4:1 "
            "A4:1 C5:1 E5:2  D5:1 C5:1 B4:1 A4:1  F5:2 E5:1 D5:1  E5:3 r:1 "
            "C5:1 F5:1 A5:2  G5:1 F5:1 D5:2  E5:1.5 D5:0.5 C5:1 B4:1  A4:3 r:1 "
            "D5:1 F5:1 A5:1.5 G5:0.5  G#5:2 E5:1 B4:1  C5:1 B4:1 A4:1 C5:1  B4:2 G#4:1 E4:1",
            brass, 0.5);
  play_pattern(loop, chords, "3535353535353535", 4, strings, 0.16);
  play_pattern(loop, chords, "x..x..x...x..x..", 3, horn, 0.3);
  play_pattern(loop, chords, "1-.1..1.1-.1..5.", 1, tuba, 0.5);
  play_pattern(
      loop, chords, "1.......1.......", 2, [](double hz, double) { return timpani(hz); }, 0.45);
  play_drums(loop, "x..x..x.x..x..x.", {bass_drum()}, 0.42);
  play_drums(loop,
             "....X..x....X...|....X..x....X...|....X..x....X...|....X..x....rrrr|"
             "....X..x....X...|....X..x....X...|....X..x....X...|....X..x..xxXXXX",
             snares(), 0.28);
  play_drums(loop, "xxxxxxxxxxxxxxxx", hats(), 0.08);
  play_drums(loop, once_every("X...............", 4), {crash()}, 0.22);
  return finished(loop, 0.2);
}

Samples make_lvl5() {
  // The last stand, D minor at full tilt: everything the band has.
  Loop loop(144, 20);
  const auto chords = parse_chords("Dm Dm Bb C Dm Dm Gm A Bb C Dm Bb Gm A Dm Dm Bb C A A");
  play_tune(
      loop,
      "D5:1 F5:1 A5:1.5 G5:0.5  F5:1 E5:1 D5:2  F5:1 Bb5:1 A5:1 G5:1  E5:1.5 F5:0.5 G5:2 "
      "A5:1 D6:1 C6:1 A5:1  Bb5:1 A5:1 F5:2  G5:1 Bb5:1 D6:1.5 C6:0.5  C#6:2 A5:2 "
      "D6:1.5 C6:0.5 Bb5:1 A5:1  G5:1.5 F5:0.5 E5:1 C5:1  D5:1 F5:1 A5:2  Bb5:1 A5:1 G5:1 F5:1 "
      "G5:2 Bb5:1 G5:1  A5:2 E5:1 C#5:1  D5:4  r:2 A4:0.5 D5:0.5 F5:1 "
      "Bb5:2 A5:1 G5:1  C6:2 Bb5:1 G5:1  A5:1 G5:1 F5:1 E5:1  C#5:2 E5:1 A4:1",
      brass, 0.48);
  play_tune(loop,
            "A4:4 A4:4 F4:4 G4:4 A4:4 F4:4 D4:4 E4:4 F4:4 G4:4 F4:4 F4:4 D4:4 E4:4 F4:4 A4:4 "
            "F4:4 G4:4 E4:4 E4:4",
            horn, 0.26);
  play_pattern(loop, chords, "1585158515851585", 3, strings, 0.18);
  play_pattern(loop, chords, "1-8-1-8-1-8-1-8-", 1, tuba, 0.45);
  play_pattern(
      loop, chords, "1...............", 2, [](double hz, double) { return timpani(hz); }, 0.4);
  play_drums(loop, "x...x...x...x...", {bass_drum()}, 0.45);
  play_drums(loop, "....x.......x.ox|....x.......x.ox|....x.......x.ox|....x...x.x.rrrr", snares(),
             0.28);
  play_drums(loop, "xxxxxxxxxxxxxxxx", hats(), 0.1);
  play_drums(loop, once_every("X...............", 4), {crash()}, 0.25);
  return finished(loop, 0.18);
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
