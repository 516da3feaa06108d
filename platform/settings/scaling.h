// How the window scales the frame: "fit" fills the window as far as the
// 4:3 picture allows, sharply; "integer" keeps whole factors, letterboxed.
#pragma once

namespace platform {

enum class Scaling { fit, integer };

}  // namespace platform
