#!/usr/bin/env bash
# Keeps the layers apart: game/ includes no SDL header, and engine/ calls none
# of SDL's window, event, timer or audio-device functions.
set -uo pipefail
cd "$(dirname "$0")/.."
fail=0
if grep -rnE '#\s*include\s*[<"]SDL' game/; then
  echo "check_layers: game/ must not include SDL headers" >&2
  fail=1
fi
pattern='SDL_(Init|InitSubSystem|Quit|CreateWindow|DestroyWindow|PollEvent|WaitEvent|PumpEvents|GetTicks|GetTicks64|Delay|GetPerformanceCounter|AddTimer|OpenAudio|OpenAudioDevice|PauseAudio|PauseAudioDevice|LockAudio|LockAudioDevice|CloseAudio|CloseAudioDevice|GetWindowSurface|UpdateWindowSurface|CreateRenderer|RenderPresent|GetKeyboardState)\b'
if grep -rnE "$pattern" engine/; then
  echo "check_layers: engine/ must not call SDL window, event, timer or audio-device functions" >&2
  fail=1
fi
# What differs between systems stays in platform/: the Windows API only in
# its *_win.cpp files, the POSIX headers nowhere in game/ or engine/.
if grep -rnE '#\s*include\s*<(windows|shlobj|shellapi|io)\.h>' game/ engine/ platform/ | grep -v '_win\.cpp:'; then
  echo "check_layers: the Windows API belongs in platform/*_win.cpp" >&2
  fail=1
fi
if grep -rnE '#\s*include\s*<(unistd|fcntl|pwd|dirent)\.h>|#\s*include\s*<sys/' game/ engine/; then
  echo "check_layers: POSIX calls belong in platform/" >&2
  fail=1
fi
[ $fail -eq 0 ] && echo "check_layers: ok"
exit $fail
