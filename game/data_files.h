// Every file the game reads from its folder: each one's path, kind and what
// the game uses it for. The sounds are listed in the order the game loads
// them at start-up, so that their ids are 0 to 15 when every file loads. The
// asset generator writes exactly these files, and the build takes its list of
// outputs from them (tools/assets/list_outputs.cpp).
#pragma once

#include <string_view>

#include "platform/files/data_names.h"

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

// The sixteen sounds, in load order: the one list of them. Each row is
//   X(id, file, kind, use)
// and the id names everything else a sound has: its place in the Sound enum
// and in kSounds below, its field in the game's SoundBank (game/globals.h),
// and the asset generator's make_<id>() that synthesises it
// (tools/assets/sounds.h). A new sound is a row here, its make_<id>() and
// its use in the game.
#define TM_SOUNDS(X)                                                                             \
  X(sp066, "sounds/sp066.wav", music, "the title march, looped through the intro")               \
  X(lvl1, "sounds/lvl1.wav", music, "level 1, and the victory screen")                           \
  X(lvl2, "sounds/lvl2.wav", music, "level 2")                                                   \
  X(lvl3, "sounds/lvl3.wav", music, "level 3")                                                   \
  X(lvl4, "sounds/lvl4.wav", music, "level 4")                                                   \
  X(lvl5, "sounds/lvl5.wav", music, "level 5")                                                   \
  X(exp1, "sounds/EXP1.WAV", effect, "a submarine or a plane blown up")                          \
  X(hweapon1, "sounds/HWEAPON1.WAV", effect, "the deck gun and the depth-charge rack")           \
  X(sonar, "sounds/sonar.wav", effect, "a sonar ping and its echo (loaded, never played)")       \
  X(siren, "sounds/siren.wav", effect, "the air-raid siren of the intro")                        \
  X(engines, "sounds/engines.wav", effect, "aircraft engines overhead (loaded, never played)")   \
  X(exp2, "sounds/EXP2.WAV", effect, "a heavy hit on the destroyer")                             \
  X(gameover, "sounds/GAMEOVER.WAV", effect, "the game-over jingle")                             \
  X(misscom1, "sounds/misscom1.wav", speech, "the radio call from command before each briefing") \
  X(take_cover, "sounds/take_cover.wav", speech,                                                 \
    "'Take cover!' over the loudspeakers, in the intro")                                         \
  X(wind, "sounds/wind.wav", effect, "wind over the sea (loaded, never played)")

enum Sound : int {
#define TM_SOUND_ID(id, file, kind, use) id,
  TM_SOUNDS(TM_SOUND_ID)
#undef TM_SOUND_ID
      sound_count
};

inline constexpr DataFile kSounds[sound_count] = {
#define TM_SOUND_FILE(id, file, kind, use) {file, Kind::kind, use},
    TM_SOUNDS(TM_SOUND_FILE)
#undef TM_SOUND_FILE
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
    {platform::data_names::kIcon, Kind::picture, "the window's icon (the window reads it)"},
};

constexpr const char* path(Sound sound) {
  return kSounds[sound].path;
}
constexpr const char* path(Picture picture) {
  return kPictures[picture].path;
}

}  // namespace data_files
