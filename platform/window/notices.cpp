// The window's notices (see notices.h).
#include "platform/window/notices.h"

#include <cstdio>
#include <ctime>

#include "platform/files/audio_output.h"
#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/files/screenshots.h"

namespace platform {
namespace {

// How long a notice (volume, mute, screenshot) stays.
constexpr auto kNoticeTime = std::chrono::milliseconds(1500);

// tidemarrow-YYYYMMDD-HHMMSS-mmm.png, in local time.
std::string screenshot_name() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The seconds and the milliseconds come from one clock reading, so both parts of the name tell
  // the same moment.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = local_time(seconds);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[64];
  // Padded to three digits: 7 ms becomes 007, which keeps every name the same length.
  std::snprintf(name, sizeof name, "tidemarrow-%s-%03d.png", stamp, static_cast<int>(millis));
  return name;
}

}  // namespace

void Notices::show(const std::string& text, Clock::time_point now) {
  // A new notice replaces the one on show and gets the full time; nothing is queued.
  text_ = text;
  until_ = now + kNoticeTime;
}

std::string Notices::current(Clock::time_point now, bool paused_by_key_or_focus, bool& changed) {
  // The pause line covers a notice without clearing it. One that runs out meanwhile is cleared,
  // and reported, by the first call after the pause.
  if (paused_by_key_or_focus) return "Paused \u2014 P to resume, F2 options";
  // `changed` is set here and never reset, so the caller has to start it at false. Clearing the
  // text makes each expiry report once.
  if (!text_.empty() && now >= until_) {
    text_.clear();
    changed = true;
  }
  return text_;
}

std::string volume_notice() {
  if (audio_muted()) return "Muted";
  return "Volume " + std::to_string(audio_volume()) + " %";
}

std::string take_screenshot(const std::string& folder) {
  const std::string dir = folder.empty() ? "screenshots" : folder;
  if (!make_folder(dir)) {
    std::fprintf(stderr, "tidemarrow: cannot create the screenshots folder %s\n", dir.c_str());
    // An empty notice: only stderr tells of this failure, while a failed save gives a line to
    // show.
    return "";
  }
  const std::string name = screenshot_name();
  const std::string file = dir + "/" + name;
  if (!save_screenshot(file)) return "The screenshot could not be saved";
  std::fprintf(stderr, "tidemarrow: screenshot saved to %s\n", file.c_str());
  return "Screenshot saved: " + name;
}

}  // namespace platform
