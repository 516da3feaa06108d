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
[ $fail -eq 0 ] && echo "check_layers: ok"
exit $fail
