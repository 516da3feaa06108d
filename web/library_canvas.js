// The canvas's side of the page's presenter (platform/os/web/page_presenter.cpp).
mergeInto(LibraryManager.library, {
  // The canvas's size as the page wants it (web/index.html: Module.tmCanvasSize),
  // width * 65536 + height; 0 when the page has not said.
  tm_canvas_size__sig: 'i',
  tm_canvas_size: function () {
    var s = Module['tmCanvasSize'];
    if (!s || !(s[0] > 0) || !(s[1] > 0)) return 0;
    return Math.min(s[0], 32767) * 65536 + Math.min(s[1], 32767);
  },
  // Shows the w x h RGBA pixels at `pixels` on the canvas: the rectangle
  // x, y, rw, rh of them, or all of them when the canvas had to be sized.
  tm_canvas_put__sig: 'viiiiiii',
  tm_canvas_put: function (pixels, w, h, x, y, rw, rh) {
    var canvas = Module['canvas'];
    var all = canvas.width !== w || canvas.height !== h;
    if (all) {
      canvas.width = w;
      canvas.height = h;
    }
    var context = Module['tmCanvasContext'];
    if (!context || context.canvas !== canvas) context = Module['tmCanvasContext'] = canvas.getContext('2d');
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
    if (all) context.putImageData(image, 0, 0);
    else context.putImageData(image, 0, 0, x, y, rw, rh);
  },
});
