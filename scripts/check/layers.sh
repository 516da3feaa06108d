#!/usr/bin/env bash
# Keeps the layers apart. Includes go one way only: game/ -> engine/ ->
# platform/, never back. game/ includes no SDL header, game/ and engine/ no
# header of an operating system (POSIX or Windows): that is platform/'s job.
# engine/ calls none of SDL's window, event, timer or audio-device functions.
# Inside engine/, SDL is wrapped by two modules only: the surfaces
# (engine/display/surface.*: pixels, fills, colour-keyed and scaled copies)
# and the text (engine/display/text.*: the font and its glyphs). Every other
# engine file goes through them, and names no SDL or SDL_ttf header or call.
set -uo pipefail
cd "$(dirname "$0")/../.."
fail=0
if grep -rnE '#\s*include\s*[<"]SDL' game/; then
  echo "check_layers: game/ must not include SDL headers" >&2
  fail=1
fi
sdl_wrappers='^engine/display/(surface|text)\.(cpp|h):'
if grep -rnE '#\s*include\s*[<"](SDL|SDL2/)' engine/ | grep -vE "$sdl_wrappers"; then
  echo "check_layers: in engine/ only the surface and text modules include SDL headers" >&2
  fail=1
fi
if grep -rnE '\b(SDL|TTF)_[A-Za-z]+' engine/ --include='*.cpp' --include='*.h' |
  grep -vE "$sdl_wrappers" | grep -vE '^[^:]+:[0-9]+:\s*#\s*include'; then
  echo "check_layers: in engine/ only the surface and text modules call SDL" >&2
  fail=1
fi
pattern='SDL_(Init|InitSubSystem|Quit|CreateWindow|DestroyWindow|PollEvent|WaitEvent|PumpEvents|GetTicks|GetTicks64|Delay|GetPerformanceCounter|AddTimer|OpenAudio|OpenAudioDevice|PauseAudio|PauseAudioDevice|LockAudio|LockAudioDevice|CloseAudio|CloseAudioDevice|GetWindowSurface|UpdateWindowSurface|CreateRenderer|RenderPresent|GetKeyboardState)\b'
if grep -rnE "$pattern" engine/; then
  echo "check_layers: engine/ must not call SDL window, event, timer or audio-device functions" >&2
  fail=1
fi
os_headers='#\s*include\s*[<"](unistd\.h|fcntl\.h|sys/[a-z_]+\.h|pwd\.h|dirent\.h|dlfcn\.h|termios\.h|windows\.h|io\.h|direct\.h|shlobj\.h)[>"]'
if grep -rniE "$os_headers" game/ engine/; then
  echo "check_layers: game/ and engine/ must not include operating-system headers (use platform/)" >&2
  fail=1
fi
if grep -rnE '#\s*include\s*"game/' engine/ platform/; then
  echo "check_layers: engine/ and platform/ must not include game/ headers" >&2
  fail=1
fi
if grep -rnE '#\s*include\s*"engine/' platform/; then
  echo "check_layers: platform/ must not include engine/ headers" >&2
  fail=1
fi
# What differs between systems stays in platform/: the Windows API only in
# its twins in platform/os/windows/ (*_win.cpp and win32.h).
if grep -rnE '#\s*include\s*<(windows|shlobj|shellapi|io)\.h>' game/ engine/ platform/ | grep -vE '(_win\.cpp|/win32\.h):'; then
  echo "check_layers: the Windows API belongs in platform/os/windows/" >&2
  fail=1
fi
# Every file the game opens goes through the platform's file interface
# (bounded reads, fresh files renamed into place): C and C++ file opening
# only in its rooms, platform/files/ and the twins in platform/os/.
file_opening='\b(fopen|freopen|fdopen|_wfopen|_fdopen|fopen_s)\s*\(|std::(i|o)?fstream\b|\bSDL_RWFromFile\b'
if grep -rnE "$file_opening" game/ engine/ platform/ --include='*.cpp' --include='*.h' |
  grep -vE '^platform/(files|os)/' | grep -vE '^[^:]+:[0-9]+:\s*//'; then
  echo "check_layers: files are opened through platform/files/files.h only" >&2
  fail=1
fi
[ $fail -eq 0 ] && echo "check_layers: ok"
exit $fail
