// Every file the game reads from its folder: each one's path, kind and what
// the game uses it for. The sounds are listed in the order the game loads
// them at start-up, so that their ids are 0 to 15 when every file loads. The
// asset generator writes exactly these files, and the build reads its list of
// outputs from this header (the lines that name a file keep the form
// {"folder/name", ...}).
#pragma once

#include <string_view>

namespace data_files {

enum class Kind {
  music,    // looped
  effect,   // played once
  speech,   // a spoken radio call
  picture,  // a 24-bit BMP
};

struct DataFile {
  const char* path;  // relative to the game's folder, as the game opens it
  Kind kind;
  const char* use;

  // The file's name within its folder ("lvl1.wav").
  constexpr std::string_view name() const {
    const std::string_view whole(path);
    return whole.substr(whole.find('/') + 1);
  }
  // Its folder ("sounds").
  constexpr std::string_view folder() const {
    const std::string_view whole(path);
    return whole.substr(0, whole.find('/'));
  }
};

// The sixteen sounds, in load order.
enum Sound : int {
  sp066,
  lvl1,
  lvl2,
  lvl3,
  lvl4,
  lvl5,
  exp1,
  hweapon1,
  sonar,
  siren,
  engines,
  exp2,
  gameover,
  misscom1,
  take_cover,
  wind,
  sound_count
};

inline constexpr DataFile kSounds[sound_count] = {
    {"sounds/sp066.wav", Kind::music, "the title march, looped through the intro"},
    {"sounds/lvl1.wav", Kind::music, "level 1, and the victory screen"},
    {"sounds/lvl2.wav", Kind::music, "level 2"},
    {"sounds/lvl3.wav", Kind::music, "level 3"},
    {"sounds/lvl4.wav", Kind::music, "level 4"},
    {"sounds/lvl5.wav", Kind::music, "level 5"},
    {"sounds/EXP1.WAV", Kind::effect, "a submarine or a plane blown up"},
    {"sounds/HWEAPON1.WAV", Kind::effect, "the deck gun and the depth-charge rack"},
    {"sounds/sonar.wav", Kind::effect, "a sonar ping and its echo (loaded, never played)"},
    {"sounds/siren.wav", Kind::effect, "the air-raid siren of the intro"},
    {"sounds/engines.wav", Kind::effect, "aircraft engines overhead (loaded, never played)"},
    {"sounds/EXP2.WAV", Kind::effect, "a heavy hit on the destroyer"},
    {"sounds/GAMEOVER.WAV", Kind::effect, "the game-over jingle"},
    {"sounds/misscom1.wav", Kind::speech, "the radio call from command before each briefing"},
    {"sounds/take_cover.wav", Kind::speech, "'Take cover!' over the loudspeakers, in the intro"},
    {"sounds/wind.wav", Kind::effect, "wind over the sea (loaded, never played)"},
};

// The pictures, in the order the asset generator draws them.
enum Picture : int {
  sky1,
  water1,
  water2,
  water3,
  water4,
  gameover_picture,
  boat1,
  boat2,
  boat3,
  bullet2,
  charge1,
  submarine1,
  submarine2,
  plane1,
  plane2,
  plane3,
  icon,
  picture_count
};

inline constexpr DataFile kPictures[picture_count] = {
    {"graphics/sky1.bmp", Kind::picture, "the sky of levels 1, 2 and 5"},
    {"graphics/water1.bmp", Kind::picture, "the sea of levels 1, 2 and 5"},
    {"graphics/water2.bmp", Kind::picture, "the story screens and the high-score table"},
    {"graphics/water3.bmp", Kind::picture, "level 3's dusk, sky and sea"},
    {"graphics/water4.bmp", Kind::picture, "level 4's storm, sky and sea"},
    {"graphics/gameover.bmp", Kind::picture, "the game-over screen"},
    {"graphics/boat1.bmp", Kind::picture, "the destroyer"},
    {"graphics/boat2.bmp", Kind::picture, "the damaged destroyer"},
    {"graphics/boat3.bmp", Kind::picture, "the sinking destroyer"},
    {"graphics/bullet2.bmp", Kind::picture, "a shell"},
    {"graphics/charge1.bmp", Kind::picture, "a depth charge"},
    {"graphics/submarine1.bmp", Kind::picture, "a submarine"},
    {"graphics/submarine2.bmp", Kind::picture, "a sinking submarine"},
    {"graphics/plane1.bmp", Kind::picture, "a plane"},
    {"graphics/plane2.bmp", Kind::picture, "a plane shot down, falling"},
    {"graphics/plane3.bmp", Kind::picture, "a plane in the water"},
    {"graphics/icon.bmp", Kind::picture, "the window's icon (the window reads it)"},
};

constexpr const char* path(Sound sound) {
  return kSounds[sound].path;
}
constexpr const char* path(Picture picture) {
  return kPictures[picture].path;
}

}  // namespace data_files
