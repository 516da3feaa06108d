// The destroyer's two weapons: turret shells flying along the barrel and depth
// charges sinking straight down. They live only as slots inside the destroyer.
#pragma once

#include "engine/display/sprite.h"

// The turret's direction in radians for an angle in whole degrees (0 left,
// 90 up, 180 right): (angle - 180) * pi / 180 in double arithmetic, with pi
// rounded to single precision as the game has always used it. The barrel and
// the shells both aim with it.
double turret_radians(int angle);

class TurretShell {
 public:
  TurretShell();
  ~TurretShell();
  void launch(int x, int y, int angle);
  void update();
  void remove();
  Sprite get_sprite() const;

  int angle;
  int live;
  Sprite sprite;
};

class DepthCharge {
 public:
  DepthCharge();
  ~DepthCharge();
  void launch(int x, int y, int angle);
  void update();
  void remove();
  Sprite get_sprite() const;

  int angle;
  int live;
  Sprite sprite;
};
