// Enemy fighter planes crossing the sky, their falling wrecks and the wrecks
// in the water.
#pragma once

#include "engine/display/sprite.h"

class Plane {
 public:
  Plane();
  ~Plane();
  void spawn();
  void advance();
  void fall_step();
  int get_x() const;
  Sprite get_sprite() const;

  int state;  // 0 idle, 1 flying, 2 falling wreck, 4 wreck in the water
  Sprite sprite;
};

extern Plane planes[20];
