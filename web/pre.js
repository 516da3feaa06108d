// The page's side of the game, run inside the module before main:
//  - the URL's options become the game's command line: ?seed=N, ?replay=URL
//    (a demo served beside the page), ?script=URL (a key script),
//    ?max-frames=N and ?trace=1 (every trace line to console.log on its own);
//  - the player's files (high scores, settings) live under /persist, a folder
//    kept in the browser's storage (IndexedDB), written back after every save;
//  - when the run stops, window.tidemarrowExit is set to the exit code, once
//    the storage is written back;
//  - the last frame stays on the canvas after the run.
/* global Module, FS, IDBFS, ENV, addRunDependency, removeRunDependency */

(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  // The game's own command line checks every value (a bad one exits with 2).
  var args = ['--scale', '1', '--data-dir', '/data'];
  var fetches = [];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('max-frames')) args.push('--max-frames', params.get('max-frames'));
  if (params.get('trace') === '1') args.push('--trace', '/dev/tmtrace');
  if (params.has('replay')) {
    args.push('--replay', '/tmp/replay.demo');
    fetches.push([params.get('replay'), '/tmp/replay.demo']);
  }
  if (params.has('script')) {
    args.push('--script', '/tmp/keys.script');
    fetches.push([params.get('script'), '/tmp/keys.script']);
  }
  Module['arguments'] = args;

  // Writing the storage back: one write at a time, another queued when a
  // save comes in meanwhile. A failed write is reported; play goes on.
  var syncing = false, again = false, idle = [];
  function sync() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('tidemarrow: could not save to the browser\'s storage: ' + err);
      if (again) {
        again = false;
        sync();
        return;
      }
      var waiting = idle;
      idle = [];
      waiting.forEach(function (f) { f(); });
    });
  }
  function whenSynced(f) {
    if (!syncing) f();
    else idle.push(f);
  }
  function persisted(path) {
    return typeof path === 'string' && path.indexOf('/persist/') === 0;
  }

  // The trace device: whole writes in (a line's bytes arrive in one or a few
  // writes), one console.log per line out. The lines go out once the game
  // rests (a microtask runs when the game hands control back to the page):
  // a console message costs the page a millisecond or more with developer
  // tools listening, which written within the pass would lengthen it.
  function traceDevice() {
    var pending = [];
    var lines = [];
    function flush() {
      var out = lines;
      lines = [];
      out.forEach(function (line) { console.log(line); });
    }
    var decoder = new TextDecoder();
    var dev = FS.makedev(63, 0);
    FS.registerDevice(dev, {
      open: function (stream) { stream.seekable = false; },
      write: function (stream, buffer, offset, length) {
        var bytes = buffer.subarray(offset, offset + length);
        var start = 0;
        for (var i = bytes.indexOf(10); i >= 0; i = bytes.indexOf(10, start)) {
          pending.push(bytes.slice(start, i));
          var size = 0;
          pending.forEach(function (p) { size += p.length; });
          var line = new Uint8Array(size), at = 0;
          pending.forEach(function (p) { line.set(p, at); at += p.length; });
          pending = [];
          if (!lines.length) queueMicrotask(flush);
          lines.push(decoder.decode(line));
          start = i + 1;
        }
        if (start < length) pending.push(bytes.slice(start));
        return length;
      },
    });
    FS.mkdev('/dev/tmtrace', dev);
  }

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    ENV['HOME'] = '/persist';
    ENV['XDG_DATA_HOME'] = '/persist/data';
    ENV['XDG_CONFIG_HOME'] = '/persist/config';
    // Keys reach the game only while the canvas has the focus.
    ENV['SDL_EMSCRIPTEN_KEYBOARD_ELEMENT'] = '#canvas';
    traceDevice();

    FS.mkdir('/persist');
    FS.mount(IDBFS, {}, '/persist');
    addRunDependency('tm-storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('tidemarrow: could not read the browser\'s storage: ' + err);
      removeRunDependency('tm-storage');
    });
    // Every finished write and every file replaced under /persist is written
    // back to the storage.
    var rename = FS.rename, close = FS.close;
    FS.rename = function (from, to) {
      var r = rename.apply(this, arguments);
      if (persisted(to)) sync();
      return r;
    };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && persisted(stream.path);
      var r = close.apply(this, arguments);
      if (written) sync();
      return r;
    };

    fetches.forEach(function (f) {
      var id = 'tm-fetch ' + f[1];
      addRunDependency(id);
      fetch(f[0]).then(function (response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function (data) {
        FS.writeFile(f[1], new Uint8Array(data));
      }).catch(function (e) {
        // The game then says it cannot read the file, and exits with 2.
        console.warn('tidemarrow: cannot fetch ' + f[0] + ': ' + e.message);
      }).finally(function () {
        removeRunDependency(id);
      });
    });
    // The page holds the game until a click or a key (audio needs one).
    if (Module['tmStartGate']) {
      addRunDependency('tm-start');
      Module['tmStartGate'](function () { removeRunDependency('tm-start'); });
    }
  }]);

  // The canvas's last frame, kept before SDL empties it and put back after.
  var kept = null;
  Module['tmKeepCanvas'] = function () {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.width || !canvas.height) return;
    var copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
    kept = copy;
  };
  function restoreCanvas() {
    var canvas = Module['canvas'];
    if (!kept || !canvas) return;
    canvas.width = kept.width;
    canvas.height = kept.height;
    canvas.getContext('2d').drawImage(kept, 0, 0);
  }

  Module['onExit'] = function (code) {
    restoreCanvas();
    whenSynced(function () {
      window.tidemarrowExit = code;
      if (Module['tmOnExit']) Module['tmOnExit'](code);
    });
  };
})();
