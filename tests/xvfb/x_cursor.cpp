// Tells whether the mouse pointer is visible, as the X server draws it:
// prints "shown" or "hidden" (a cursor image with no opaque pixel).
// Usage: x_cursor
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_cursor: no display\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    std::fprintf(stderr, "x_cursor: no cursor image\n");
    return 1;
  }
  bool opaque = false;
  for (int i = 0; i < image->width * image->height && !opaque; ++i)
    opaque = ((image->pixels[i] >> 24) & 0xFF) != 0;
  std::printf("%s\n", opaque ? "shown" : "hidden");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
