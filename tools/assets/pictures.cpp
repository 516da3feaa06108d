// What draws each picture file the game loads, and the step that writes them
// all under the names of the game's table.
#include "tools/assets/pictures.h"

#include <cstdio>
#include <optional>

#include "game/data_files.h"

namespace assets {

namespace {

// What draws each of the game's pictures.
std::optional<Canvas> draw(data_files::Picture picture) {
  // There is no default, so a compiler that warns about unhandled enumerators can point out a
  // picture that is in the enum but not here. At run time such a value drops out of the switch and
  // yields nullopt.
  switch (picture) {
    case data_files::sky1:
      return draw_sky1();
    case data_files::water1:
      return draw_water1();
    case data_files::water2:
      return draw_water2();
    case data_files::water3:
      return draw_water3();
    case data_files::water4:
      return draw_water4();
    case data_files::gameover_picture:
      return draw_gameover();
    case data_files::boat1:
      return draw_boat1();
    case data_files::boat2:
      return draw_boat2();
    case data_files::boat3:
      return draw_boat3();
    case data_files::bullet2:
      return draw_bullet2();
    case data_files::charge1:
      return draw_charge1();
    case data_files::submarine1:
      return draw_submarine1();
    case data_files::submarine2:
      return draw_submarine2();
    case data_files::plane1:
      return draw_plane1();
    case data_files::plane2:
      return draw_plane2();
    case data_files::plane3:
      return draw_plane3();
    case data_files::icon:
      return draw_icon();
    case data_files::picture_count:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Stops at the first failure, so pictures written earlier in the loop stay on disk and later ones
// are not attempted.
bool write_pictures(const std::string& graphics_dir) {
  // The enum values double as indexes into kPictures, so they must run from 0 to picture_count - 1
  // without gaps.
  for (int p = 0; p < data_files::picture_count; ++p) {
    const auto picture = static_cast<data_files::Picture>(p);
    const std::string path =
        graphics_dir + "/" + std::string(data_files::kPictures[picture].name());
    const std::optional<Canvas> canvas = draw(picture);
    // Drawing comes before writing, so a picture that draw() does not know ends the run before its
    // file is touched, and *canvas is only read when it holds a value.
    if (!canvas) {
      std::fprintf(stderr, "tm_assetgen: cannot draw %s\n", path.c_str());
      return false;
    }
    if (!write_bmp(path, *canvas)) {
      std::fprintf(stderr, "tm_assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace assets
