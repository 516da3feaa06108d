// The game's rests in the page (platform/os/web/web.cpp: rest_for). A rest
// hands control back to the page (Asyncify unwinds the game's stack) and the
// game resumes at its deadline on the page's clock (performance.now(), the
// clock the game's own steady clock reads):
//  - the long part waits on a timer; a timer of under 4 ms is set from a
//    message task, where the browser does not stretch it to 4 ms as it does
//    for timers set from timers;
//  - an exact rest (tm_rest's `exact` 1: the last stretch of the frame's
//    wait) has its timer fire about a millisecond short of the deadline, and
//    goes the rest of the way by messages posted to the page's own channel,
//    which come back at once, each looking at the clock: it ends within a
//    few hundredths of a millisecond past the deadline, unless the timer
//    itself fired later than that;
//  - a rest that may end early (a screen polling the keys, a step of a
//    longer wait that looks at the clock again after it: `exact` 0) takes
//    the timer alone, up to a millisecond short, and costs no messages;
//  - the wake-up is the page's callback as emscripten_sleep's is, so the
//    runtime sees the run end when the game returns from main.
mergeInto(LibraryManager.library, {
  $tmRest: {
    channel: null,
    next: null,
    // How far short of an exact rest's deadline its timer is aimed, in
    // milliseconds.
    lead: 1,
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
        // An exact rest's timer is set to fire a little short of the
        // deadline (a timer fires late by up to about a millisecond, more on
        // a busy machine), and the last stretch goes by messages, each
        // looking at the clock: the rest ends within a few hundredths of a
        // millisecond of its deadline, for a millisecond or so of the page's
        // time spent looking.
        var ms = Math.floor(exact ? left - tmRest.lead : left);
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
