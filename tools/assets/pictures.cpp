// The table of picture files and the step that writes them.
#include "tools/assets/pictures.h"

#include <cstdio>

namespace assets {

namespace {

struct PictureFile {
  const char* name;
  Canvas (*draw)();
};

const PictureFile PICTURE_FILES[] = {
    {"sky1.bmp", draw_sky1},
    {"water1.bmp", draw_water1},
    {"water2.bmp", draw_water2},
    {"water3.bmp", draw_water3},
    {"water4.bmp", draw_water4},
    {"gameover.bmp", draw_gameover},
    {"boat1.bmp", draw_boat1},
    {"boat2.bmp", draw_boat2},
    {"boat3.bmp", draw_boat3},
    {"bullet2.bmp", draw_bullet2},
    {"charge1.bmp", draw_charge1},
    {"submarine1.bmp", draw_submarine1},
    {"submarine2.bmp", draw_submarine2},
    {"plane1.bmp", draw_plane1},
    {"plane2.bmp", draw_plane2},
    {"plane3.bmp", draw_plane3},
    {"icon.bmp", draw_icon},
};

}  // namespace

bool write_pictures(const std::string& graphics_dir) {
  for (const PictureFile& file : PICTURE_FILES) {
    const std::string path = graphics_dir + "/" + file.name;
    if (!write_bmp(path, file.draw())) {
      std::fprintf(stderr, "tm_assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace assets
