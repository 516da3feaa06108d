// The player's destroyer: sails along the surface, aims its turret, fires
// shells and drops depth charges, and takes damage from falling wrecks.
#pragma once

#include "engine/display/sprite.h"
#include "game/projectiles.h"

class PlayerShip {
 public:
  PlayerShip();
  ~PlayerShip();
  void load();
  void update();
  void draw_barrel();
  void aim_left();
  void aim_right();
  void move_left();
  void move_right();
  bool fire_shell();
  bool drop_charge();
  Sprite get_sprite() const;

  int x;
  int y;
  int turret_angle;
  int barrel_x0, barrel_y0, barrel_x1, barrel_y1;
  Sprite sprite;
  TurretShell shells[2];
  DepthCharge charges[3];
  int damage;

 private:
  void place_barrel();
  void build_sprite(const char* image_file);

  // The damage state whose hull picture the sprite holds: the damaged hull
  // is built once, when the damage changes, rather than on every update.
  int hull_built_for = 0;
};

extern PlayerShip player_ship;
extern unsigned int last_shell_time;
extern unsigned int last_charge_time;

// Reads the keyboard and sails, aims, fires and drops; once per level frame.
void handle_player_input();
