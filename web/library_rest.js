// The game's rests in the page (platform/os/web/web.cpp: rest_for). A rest
// hands control back to the page (Asyncify unwinds the game's stack) and the
// game resumes at its deadline on the page's clock (performance.now(), the
// clock the game's own steady clock reads), to well within a millisecond:
//  - the long part waits on a timer; a timer of under 4 ms is set from a
//    message task, where the browser does not stretch it to 4 ms as it does
//    for timers set from timers;
//  - a timer counts whole milliseconds from when it is set: it is set to fire
//    in the deadline's millisecond when that leaves it room for its usual
//    lateness, else a little early, and the rest of the way (a fraction of a
//    millisecond) goes by messages posted to the page's own channel, which
//    come back at once;
//  - a rest that may end early (a screen polling the keys: tm_rest's
//    `exact` 0) takes the timer alone, up to a millisecond short, and costs
//    no messages;
//  - the wake-up is the page's callback as emscripten_sleep's is, so the
//    runtime sees the run end when the game returns from main.
mergeInto(LibraryManager.library, {
  $tmRest: {
    channel: null,
    next: null,
    // Posts f as a task of its own, after whatever the page has queued.
    post: function (f) {
      if (!tmRest.channel) {
        tmRest.channel = new MessageChannel();
        tmRest.channel.port1.onmessage = function () {
          var g = tmRest.next;
          tmRest.next = null;
          g();
        };
      }
      tmRest.next = f;
      tmRest.channel.port2.postMessage(0);
    },
    // Calls wake once performance.now() has reached due (or, not `exact`,
    // is within a millisecond of it).
    until: function (due, exact, wake) {
      var step = function (fromMessage) {
        var left = due - performance.now();
        if (left <= 0 || (!exact && left < 1 && fromMessage !== undefined)) {
          // Never from within the rest's own call: a wake-up there would
          // not unwind the game, and would have the runtime check whether
          // the run is over in the middle of it.
          if (fromMessage === undefined) tmRest.post(function () { step(true); });
          else wake();
          return;
        }
        // How late a timer fires here, usually, in milliseconds.
        var slack = 0.35;
        var whole = Math.floor(left);
        var ms = exact && left - whole > slack ? whole + 1 : whole;
        if (ms < 1) {
          tmRest.post(function () { step(true); });
        } else if (ms < 4 && !fromMessage) {
          tmRest.post(function () { setTimeout(step, ms, false); });
        } else {
          setTimeout(step, ms, false);
        }
      };
      step();
    },
  },
  tm_rest__deps: ['$tmRest', '$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  tm_rest__sig: 'vdi',
  tm_rest: function (ms, exact) {
    Asyncify.handleSleep(function (wakeUp) {
      runtimeKeepalivePush();
      tmRest.until(performance.now() + Math.max(0, ms), exact, function () {
        runtimeKeepalivePop();
        callUserCallback(wakeUp);
      });
    });
  },
});
