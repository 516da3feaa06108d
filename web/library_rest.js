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
//    lately have, so it is aimed to fire inside that room; where no whole
//    millisecond fires there, it is aimed short, and the rest of the way
//    goes by messages posted to the page's own channel, which come back at
//    once, each looking at the clock (under a millisecond of the page's
//    time spent looking);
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
    // How far inside an exact rest's room its timer must be aimed to be let
    // fire there: the timers' lateness wanders by about this much.
    spread: 0.25,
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
          var late = performance.now() - from - ms;
          tmRest.late += (Math.min(Math.max(late, 0), 4) - tmRest.late) / 16;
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
          // The whole millisecond that fires soonest at or after the
          // deadline, if that is well inside the room; else the one before,
          // short of the deadline, and messages from there.
          ms = Math.ceil(left - tmRest.late);
          if (ms + tmRest.late - left > room - tmRest.spread) ms -= 1;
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
