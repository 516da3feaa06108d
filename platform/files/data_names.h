// The data files the platform and the engine open themselves, by the names
// the game's folder holds them under: the font both draw text with, and the
// window's icon (which the game's own table of files, game/data_files.h,
// lists by this name for the asset generator).
#pragma once

namespace platform::data_names {

inline constexpr const char kFont[] = "fonts/LiberationSans-Regular.ttf";
inline constexpr const char kIcon[] = "graphics/icon.bmp";

}  // namespace platform::data_names
