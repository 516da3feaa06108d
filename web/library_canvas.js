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
  tm_canvas_put__deps: ['$tmCanvasSmooth', '$tmCanvasImage'],
  tm_canvas_put__sig: 'viiiiiii',
  tm_canvas_put: function (pixels, w, h, x, y, rw, rh) {
    var canvas = Module['canvas'];
    var all = canvas.width !== w || canvas.height !== h;
    if (all) {
      canvas.width = w;
      canvas.height = h;
    }
    // Its pixels are the screen's again, one to a device pixel.
    tmCanvasSmooth(canvas, false);
    var context = Module['tmCanvasContext'];
    if (!context || context.canvas !== canvas) context = Module['tmCanvasContext'] = canvas.getContext('2d');
    var image = tmCanvasImage(pixels, w, h);
    if (all) context.putImageData(image, 0, 0);
    else context.putImageData(image, 0, 0, x, y, rw, rh);
  },
  // The w x h RGBA pixels at `pixels` as an ImageData over the module's
  // memory: the same one frame after frame (the presenter's buffer stays put)
  // until the memory grows or the buffer moves.
  $tmCanvasImage: function (pixels, w, h) {
    var kept = Module['tmCanvasImage'];
    if (kept && kept.buffer === HEAPU8.buffer && kept.pixels === pixels && kept.image.width === w &&
        kept.image.height === h) {
      return kept.image;
    }
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
    Module['tmCanvasImage'] = { buffer: HEAPU8.buffer, pixels: pixels, image: image };
    return image;
  },
  // Whether the page shows the canvas's pixels smoothly scaled to its box
  // (they are the frame at a whole factor, more than the box's device
  // pixels) or one to a device pixel (the page's own style: sharp).
  $tmCanvasSmooth: function (canvas, smooth) {
    if (!!canvas.tmSmooth === smooth) return;
    canvas.tmSmooth = smooth;
    canvas.style.imageRendering = smooth ? 'auto' : '';
  },
  // Shows the game's own w x h frame (RGBA pixels at `pixels`) as the
  // window's fit scaling would: the canvas's pixels become the frame at the
  // whole factor (nearest neighbour), and the page's compositor scales them
  // smoothly to the canvas's box (the 4:3 rectangle, Module.tmCanvasSize
  // device pixels) when that is smaller. Returns 0 when there is no 2D
  // context.
  tm_canvas_frame__deps: ['$tmCanvasSmooth', '$tmCanvasImage'],
  tm_canvas_frame__sig: 'iiiii',
  tm_canvas_frame: function (pixels, w, h, whole) {
    var canvas = Module['canvas'];
    var cw = w * whole, ch = h * whole;
    if (canvas.width !== cw || canvas.height !== ch) {
      canvas.width = cw;
      canvas.height = ch;
    }
    var box = Module['tmCanvasSize'];
    tmCanvasSmooth(canvas, !box || box[0] !== cw || box[1] !== ch);
    var context = Module['tmCanvasContext'];
    if (!context || context.canvas !== canvas) context = Module['tmCanvasContext'] = canvas.getContext('2d');
    if (!context) return 0;
    var image = tmCanvasImage(pixels, w, h);
    if (whole === 1) {
      context.putImageData(image, 0, 0);
      return 1;
    }
    // The frame at its own size on a canvas of its own, widened from there.
    var frame = Module['tmFrameCanvas'];
    if (!frame) {
      frame = Module['tmFrameCanvas'] = document.createElement('canvas');
      frame.tmContext = frame.getContext('2d', { alpha: false });
    }
    if (!frame.tmContext) return 0;
    if (frame.width !== w || frame.height !== h) {
      frame.width = w;
      frame.height = h;
    }
    frame.tmContext.putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, cw, ch);
    return 1;
  },
});
