// Writing music down: note and chord names, a loop of bars in 4/4 that the
// parts are mixed into, and helpers that play a tune, a bass or chord pattern
// over the chords, and drum patterns.
//
// Notation:
//   tune      "F4:0.5 Bb4:1 r:0.5 D5:2"  pitch (letter, # or b, octave) or r
//             for a rest, then its length in beats
//   chords    "Bb Eb F7 Bb,Gm"  one per bar; a comma splits a bar evenly.
//             Qualities: major, m, 7, m7, dim
//   pattern   16 steps a bar, repeated every bar. In a chord pattern the
//             digits 1 3 5 7 8 start the chord's root, third, fifth, seventh
//             or octave, x starts the whole chord, '-' holds, '.' is silent.
//   drums     16 steps a bar, bars separated by '|' and cycled: x a hit,
//             X an accent, o a soft hit, r a roll (four quick hits), '.' none
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assets/synth.h"

namespace assets {

// A pitched instrument: frequency and held time in seconds to a note.
using Voice = std::function<Samples(double hz, double held)>;

struct Note {
  double midi;  // negative for a rest
  double beats;
};

std::vector<Note> parse_tune(const std::string& text);
// A pitch name such as "C#4" or "Bb3" to its MIDI number (C4 = 60).
double parse_pitch(const std::string& name);

struct Chord {
  double start_beat;
  double beats;
  int root;                    // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root: third, fifth (, seventh)
};

std::vector<Chord> parse_chords(const std::string& bars);

// A music loop of whole 4/4 bars. Everything mixed in wraps around its end.
class Loop {
 public:
  Loop(double bpm, int bars);
  double bpm() const { return bpm_; }
  int bars() const { return bars_; }
  double beats() const { return bars_ * 4.0; }
  double seconds(double beats) const { return beats * 60.0 / bpm_; }
  int sample_at(double beat) const;
  void add(double beat, const Samples& sound, double gain);
  Samples& samples() { return samples_; }

 private:
  double bpm_;
  int bars_;
  Samples samples_;
};

// Plays a tune from `start_beat`; notes are held for `legato` of their length.
void play_tune(Loop& loop, const std::string& tune, const Voice& voice, double gain,
               double start_beat = 0, double legato = 0.92);
// Plays a chord pattern (see above) over the chords, in the octave whose C is
// MIDI note 12 x (octave + 1).
void play_pattern(Loop& loop, const std::vector<Chord>& chords, const std::string& pattern,
                  int octave, const Voice& voice, double gain);
// Plays a drum pattern with one hit sound (or several that take turns).
void play_drums(Loop& loop, const std::string& pattern, const std::vector<Samples>& hits,
                double gain);

}  // namespace assets
