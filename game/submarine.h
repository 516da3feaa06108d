// Enemy submarines crossing under the destroyer, and their sinking wrecks.
#pragma once

#include "engine/display/sprite.h"

class Submarine {
 public:
  Submarine();
  ~Submarine();
  void spawn();
  void advance();
  void sink_step();
  int get_x() const;
  Sprite get_sprite() const;

  int state;  // 0 idle, 1 cruising, 2 sinking wreck
  Sprite sprite;
};

extern Submarine submarines[20];
