// Every picture the game loads from graphics/, one function each, and the
// step that writes them all.
#pragma once

#include <string>

#include "tools/assets/canvas.h"

namespace assets {

// Where the game puts things, in frame pixels. The sea surface of the water
// pictures wanders around SEA_LEVEL; the destroyer's hull, whose sprite top is
// at row 191, has its waterline on the same row.
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SEA_LEVEL = 227;
constexpr int HORIZON = 212;
constexpr int SHIP_TOP = 191;

// Backgrounds, 640 x 480.
Canvas draw_sky1();      // daylight sky with clouds, drawn opaque under water1
Canvas draw_water1();    // daytime sea; black (transparent) above the surface
Canvas draw_water2();    // sunny morning harbour behind the story and score screens
Canvas draw_water3();    // dusk: sea with its own sunset sky, fully opaque
Canvas draw_water4();    // storm: sea with its own storm sky, fully opaque
Canvas draw_gameover();  // "GAME OVER" over black, laid over the last frame of play

// Sprite templates (see Sheet for the layout).
Canvas draw_boat1();       // the destroyer, three frames of bow wave, flag and smoke
Canvas draw_boat2();       // damaged: fire and smoke (frame 1 is the one shown)
Canvas draw_boat3();       // wrecked and burning (frame 1 is the one shown)
Canvas draw_bullet2();     // the turret shell, a tracer
Canvas draw_charge1();     // the depth charge, a drum
Canvas draw_submarine1();  // cruising submarine, bow to the right
Canvas draw_submarine2();  // sinking submarine, three frames
Canvas draw_plane1();      // fighter, nose to the right
Canvas draw_plane2();      // burning and going down, three frames
Canvas draw_plane3();      // wreck in the water, three frames

// The window icon, 64 x 64, black transparent.
Canvas draw_icon();

// Writes every picture into `graphics_dir`; false (with a message on stderr)
// when a file cannot be written.
bool write_pictures(const std::string& graphics_dir);

}  // namespace assets
