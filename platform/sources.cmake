# The platform layer's sources, room by room: the one list the native build
# (platform/CMakeLists.txt) and the browser's (web/CMakeLists.txt) both take
# theirs from. Paths are relative to platform/.
#
# Rooms: run/ (the run, its backends and event sources), files/ (files,
# places, demos and the game's other outputs), settings/ (command line,
# settings file, keys), window/ (the window, its scaler and overlays), os/
# (the twins per operating system, and the browser's).

# The common half: everything but the backends, with owning pointers to SDL's
# objects for the platform, the engine and the tests.
set(TM_PLATFORM_CORE_SOURCES
    run/run.cpp run/run_state.cpp run/clock.cpp run/keyboard.cpp run/passes.cpp
    run/demo_hooks.cpp run/event_source.cpp run/events_live.cpp run/events_recording.cpp
    run/events_replay.cpp run/messages.cpp run/script_keys.cpp run/script.cpp
    run/terminal_text.cpp files/files.cpp files/screenshots.cpp files/audio_output.cpp files/paths.cpp files/demo.cpp
    settings/command_line.cpp settings/config.cpp settings/window_keys.cpp settings/numbers.cpp
    settings/keys.cpp settings/options_menu.cpp settings/settings_writer.cpp window/sdl_owners.cpp)
# What differs between systems: a POSIX file and its Windows twin. The
# browser takes the POSIX ones. The quit signals are here, not the window's:
# headless runs stop on them too.
set(TM_PLATFORM_POSIX_SOURCES os/posix/files_posix.cpp os/posix/paths_posix.cpp
    os/posix/startup_posix.cpp os/posix/signals_posix.cpp)
set(TM_PLATFORM_WINDOWS_SOURCES os/windows/files_win.cpp os/windows/paths_win.cpp
    os/windows/startup_win.cpp os/windows/signals_win.cpp)
# The headless backend (desktop only).
set(TM_PLATFORM_HEADLESS_SOURCES run/headless.cpp)
# The window backend: the window and its parts, one job each (its events,
# pausing, its keys, notices, the controls panel, the pointer, the icon, the
# sound card, the options screen and the settings it changes in play), its
# gamepad, scaler and on-screen display; the watch on a dying display per
# desktop system (the browser's is in web.cpp).
set(TM_PLATFORM_WINDOW_SOURCES
    window/window.cpp window/events.cpp window/pause.cpp window/hot_keys.cpp
    window/notices.cpp window/help_panel.cpp window/pointer.cpp window/icon.cpp
    window/audio_device.cpp window/options_screen.cpp window/settings_in_play.cpp
    window/touch_controls.cpp
    window/gamepad.cpp window/scaler.cpp window/osd.cpp)
set(TM_PLATFORM_WINDOW_POSIX_SOURCES os/posix/display_posix.cpp)
set(TM_PLATFORM_WINDOW_WINDOWS_SOURCES os/windows/display_win.cpp)
# The desktop's rests (a plain sleep of the thread), its presenter (SDL's
# window surface) and its backend chooser (headless or the window); the
# browser has its own in their place (rests that yield to the page, the
# canvas's pixels, always the window).
set(TM_PLATFORM_DESKTOP_REST_SOURCES window/rest.cpp window/window_presenter.cpp)
set(TM_PLATFORM_CHOOSER_SOURCES run/open.cpp)
# The program's start around the game (the command line, places, settings, the
# platform brought up and closed), on every target.
set(TM_PLATFORM_START_SOURCES run/start.cpp)
set(TM_PLATFORM_WEB_SOURCES os/web/web.cpp os/web/page_presenter.cpp os/web/page_touch.cpp)
