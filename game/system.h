// The few operating-system services the game calls directly: Sleep, posting
// the destroy message to its window, and the asynchronous Escape state.
#pragma once

#include <cstdint>

void Sleep(uint32_t ms);
// PostMessage(main_window, WM_DESTROY, 0, 0).
void post_destroy_message();
// GetAsyncKeyState(VK_ESCAPE) has its high bit set.
bool escape_async_down();
