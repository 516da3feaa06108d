// The game's rests in the page (platform/os/web/web.cpp: rest_for and
// rest_exactly). A rest hands control back to the page (Asyncify unwinds the
// game's stack) and the game resumes at its deadline on the page's clock
// (performance.now(), the clock the game's own steady clock reads), or
// sooner on the player's input:
//  - a rest waits on a timer; a timer of under 4 ms is set from a message
//    task, where the browser does not stretch it to 4 ms as it does for
//    timers set from timers;
//  - an exact rest (tm_rest's `exact` 1: the last stretch of a wait) never
//    ends before its deadline, and may end up to `room` ms after it (the game
//    clock counts whole milliseconds: up to the next one). Its timer counts
//    whole milliseconds and fires late by about as much as the page's timers
//    lately have, so where it starts decides where in the millisecond it
//    can fire. It is aimed to fire a little short of the deadline (at most
//    `early` ms); the last stretch goes by messages posted to the page's
//    own channel, which come back at once, each looking at the clock.
//    Where no whole millisecond fires there, the rest
//    first takes short timers (hops), each moving the rest's start by how
//    late it fires, until one does; the hops cost the page a task each,
//    where looking at the clock by messages costs it all the time looked.
//    Close to the deadline, with no time for a hop, the timer is aimed up
//    to a millisecond short and messages do the rest;
//  - a rest that may end early (a screen polling the keys, a wait's look at
//    the clock while paused: `exact` 0) takes the timer alone, up to a
//    millisecond short, and costs no messages;
//  - a key pressed or let go, a touch, a click or the pointer moving, or the
//    page changing size, focus or visibility ends the rest under way at the
//    page's next turn (after SDL and the page have taken the event), so a
//    wait can rest to its end in one go and still see at once what the
//    player did;
//  - the wake-up is the page's callback as emscripten_sleep's is, so the
//    runtime sees the run end when the game returns from main.
mergeInto(LibraryManager.library, {
  $tmRest: {
    channel: null,
    // What the posted messages call, in the order they were posted.
    queue: [],
    // The rest under way: { wake, cut } (cut: ended early; its timer and
    // messages, when they come, do nothing).
    current: null,
    // How late the page's timers have fired lately, in milliseconds past
    // their whole-millisecond delay (an average that follows the last few
    // dozen).
    late: 0.25,
    // How far the timers' lateness has wandered from that average lately
    // (the same kind of average).
    wander: 0.1,
    // How far short of an exact rest's deadline its timer may be aimed: the
    // messages that finish the rest cost the page about this much.
    early: 0.15,
    // The page's own channel, and the input that cuts a rest short.
    start: function () {
      if (tmRest.channel) return;
      tmRest.channel = new MessageChannel();
      tmRest.channel.port1.onmessage = function () {
        tmRest.queue.shift()();
      };
      ['keydown', 'keyup', 'pointerdown', 'pointerup', 'pointermove', 'pointercancel', 'touchstart',
        'touchend', 'touchcancel', 'wheel', 'resize', 'focus', 'blur', 'visibilitychange',
        'gamepadconnected', 'gamepaddisconnected'].forEach(function (type) {
        window.addEventListener(type, tmRest.cut, { capture: true, passive: true });
      });
    },
    // Posts f as a task of its own, after whatever the page has queued.
    post: function (f) {
      tmRest.start();
      tmRest.queue.push(f);
      tmRest.channel.port2.postMessage(0);
    },
    // Ends the rest under way at the page's next turn.
    cut: function () {
      var rest = tmRest.current;
      if (!rest) return;
      tmRest.current = null;
      rest.cut = true;
      tmRest.post(rest.wake);
    },
    // Calls f(false) after a timer of `ms` whole milliseconds, noting how
    // late it fired. From a timer's own task a short one is set from a
    // message task instead.
    timer: function (f, ms, fromMessage) {
      var set = function () {
        var from = performance.now();
        setTimeout(function () {
          var late = Math.min(Math.max(performance.now() - from - ms, 0), 4);
          tmRest.wander += (Math.abs(late - tmRest.late) - tmRest.wander) / 16;
          tmRest.late += (late - tmRest.late) / 16;
          f(false);
        }, ms);
      };
      if (ms < 4 && !fromMessage) tmRest.post(set);
      else set();
    },
    // Calls wake once performance.now() has reached due (or, not `exact`,
    // is within a millisecond of it); an exact rest may end up to `room` ms
    // after due. Input calls it sooner.
    until: function (due, exact, room, wake) {
      tmRest.start();
      var rest = { wake: wake, cut: false };
      tmRest.current = rest;
      var step = function (fromMessage) {
        if (rest.cut) return;
        var left = due - performance.now();
        if (left <= 0 || (!exact && left < 1 && fromMessage !== undefined)) {
          // Never from within the rest's own call: a wake-up there would
          // not unwind the game, and would have the runtime check whether
          // the run is over in the middle of it.
          if (fromMessage === undefined) {
            tmRest.post(function () { step(true); });
          } else {
            tmRest.current = null;
            wake();
          }
          return;
        }
        var ms;
        if (exact) {
          // How far inside the room a timer must be aimed to fire there, by
          // how far the timers' lateness has wandered lately.
          var spread = 0.05 + 2 * tmRest.wander;
          // The latest a timer may be aimed to fire: at the deadline, or
          // well short of the room's end where that comes first (the way
          // back to the next pass's reading of the clock now and then takes
          // most of the room), but no sooner than a tenth of a millisecond
          // after `early` short of it.
          var latest = Math.max(Math.min(room - spread, 0), 0.1 - tmRest.early);
          // The whole millisecond that fires soonest after `early` short of
          // the deadline, if that is no later than `latest`.
          ms = Math.ceil(left - tmRest.late - tmRest.early);
          if (ms + tmRest.late - left > latest) {
            // Else a hop, where there is time for one and an aim after it.
            var hop = left > 10 ? 4 : 1;
            if (left > hop + 2) {
              tmRest.timer(step, hop, fromMessage);
              return;
            }
            // Else the one that fires soonest at or after the deadline, if
            // that is well inside the room, or the one before it.
            ms = Math.ceil(left - tmRest.late);
            if (ms + tmRest.late - left > room - spread) ms -= 1;
          }
        } else {
          ms = Math.floor(left);
        }
        if (ms < 1) tmRest.post(function () { step(true); });
        else tmRest.timer(step, ms, fromMessage);
      };
      step();
    },
  },
  tm_rest__deps: ['$tmRest', '$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  tm_rest__sig: 'vdid',
  tm_rest: function (ms, exact, room) {
    Asyncify.handleSleep(function (wakeUp) {
      runtimeKeepalivePush();
      tmRest.until(performance.now() + Math.max(0, ms), exact, Math.max(0, room), function () {
        runtimeKeepalivePop();
        callUserCallback(wakeUp);
      });
    });
  },
});
