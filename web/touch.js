// The page's touch controls: buttons for the game's keys, drawn at the sides
// of the picture (where a landscape screen has room beside the 4:3 canvas),
// each held down as long as a finger is on it (several at once: sail and
// fire together). A button holds one of the game's controls itself, whatever
// key the player has bound to it (platform/os/web/page_touch.cpp); "pause"
// presses the window's P on the canvas, as the keyboard does.
// Shown on a touch screen (a coarse pointer), or from the first touch on a
// screen that also has a mouse.
/* exported TidemarrowTouch */
var TidemarrowTouch = (function () {
  'use strict';
  // The game's controls by their number in the settings' order
  // (platform/settings/config.h, GameKey).
  var CONTROL = { sailLeft: 0, sailRight: 1, aimLeft: 2, aimRight: 3, fire: 4, drop: 5, next: 6, quit: 7 };
  // [action (the button's aria-label), control, text, corner, size]: the left
  // thumb sails, the right one aims and fires. 'P' is the window's pause key.
  var BUTTONS = [
    ['sail left', CONTROL.sailLeft, '\u25c0', 'left', 'big'],
    ['sail right', CONTROL.sailRight, '\u25b6', 'left', 'big'],
    ['aim left', CONTROL.aimLeft, '\u21b6', 'right', ''],
    ['aim right', CONTROL.aimRight, '\u21b7', 'right', ''],
    ['depth charge', CONTROL.drop, 'DC', 'right', ''],
    ['fire', CONTROL.fire, 'FIRE', 'right', 'big'],
    ['pause', 'P', 'II', 'top-left', ''],
    ['quit', null, '\u2715', 'top-left', ''],
    ['next', CONTROL.next, 'NEXT', 'top-right', ''],
  ];
  var STYLE = [
    '#touch { position: absolute; inset: 0; pointer-events: none; z-index: 1; }',
    '#touch[hidden], #quit-ask[hidden] { display: none; }',
    '#touch .pad { position: absolute; display: grid; grid-template-columns: auto auto; gap: 8px;',
    '  align-items: center; justify-items: center; pointer-events: none; }',
    '#touch .left { left: max(8px, env(safe-area-inset-left)); bottom: 12px; }',
    '#touch .right { right: max(8px, env(safe-area-inset-right)); bottom: 12px; }',
    '#touch .top-left { left: max(8px, env(safe-area-inset-left)); top: 8px; }',
    '#touch .top-right { right: max(8px, env(safe-area-inset-right)); top: 8px; }',
    'html.touch #stage { inset: 0 !important; }',
    'html.touch #bar { display: none !important; }',
    '#touch button { pointer-events: auto; touch-action: none; user-select: none;',
    '  -webkit-user-select: none; -webkit-touch-callout: none; width: 56px; height: 56px;',
    '  border-radius: 50%; border: 2px solid rgba(255, 255, 255, .45);',
    '  background: rgba(40, 60, 80, .45); color: #fff; font: bold 15px sans-serif; padding: 0; }',
    '#touch button.big { width: 68px; height: 68px; font-size: 18px; }',
    '#touch button.down { background: rgba(120, 160, 200, .7); }',
    '#quit-ask { position: absolute; inset: 0; z-index: 2; display: flex; align-items: center;',
    '  justify-content: center; gap: 16px; background: rgba(0, 0, 0, .6); color: #fff;',
    '  font-size: 20px; flex-wrap: wrap; }',
    '#quit-ask p { width: 100%; text-align: center; margin: 0; }',
    '#quit-ask button { font: inherit; min-width: 120px; min-height: 56px; border-radius: 8px;',
    '  border: 2px solid #888; background: #223; color: #fff; }',
  ].join('\n');

  function install(canvas) {
    // A control held (`down`) or let go; P goes to the canvas as a key.
    var press = function (what, down) {
      if (what === 'P') {
        canvas.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {
          key: 'p', code: 'KeyP', keyCode: 80, which: 80, bubbles: true, cancelable: true,
        }));
      } else if (typeof Module !== 'undefined' && Module['_tm_touch_control']) {
        Module['_tm_touch_control'](what, down ? 1 : 0);
      }
    };
    var style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);
    var root = document.createElement('div');
    root.id = 'touch';
    root.hidden = true;
    var pads = {};
    ['left', 'right', 'top-left', 'top-right'].forEach(function (corner) {
      pads[corner] = document.createElement('div');
      pads[corner].className = 'pad ' + corner;
      root.appendChild(pads[corner]);
    });

    // Quitting asks first: a stray touch must not end the game.
    var ask = document.createElement('div');
    ask.id = 'quit-ask';
    ask.hidden = true;
    ask.setAttribute('role', 'dialog');
    ask.innerHTML = '<p>Quit the game?</p>' +
      '<button type="button" aria-label="confirm quit">Quit</button>' +
      '<button type="button" aria-label="keep playing">Keep playing</button>';
    ask.querySelector('[aria-label="confirm quit"]').addEventListener('click', function () {
      ask.hidden = true;
      canvas.focus();
      // Quit held until the game has had a pass or two to read it.
      press(CONTROL.quit, true);
      setTimeout(function () { press(CONTROL.quit, false); }, 250);
    });
    ask.querySelector('[aria-label="keep playing"]').addEventListener('click', function () {
      ask.hidden = true;
      canvas.focus();
    });

    BUTTONS.forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.setAttribute('aria-label', b[0]);
      button.textContent = b[2];
      if (b[4]) button.className = b[4];
      pads[b[3]].appendChild(button);
      if (b[1] === null) {
        button.addEventListener('click', function () { ask.hidden = false; });
        return;
      }
      // The fingers on this button (a touch stays with the button it began
      // on); the control is held while there is one.
      var fingers = new Set();
      var down = function (e) {
        e.preventDefault();
        if (fingers.size === 0) {
          press(b[1], true);
          button.classList.add('down');
        }
        fingers.add(e.pointerId);
      };
      var up = function (e) {
        if (!fingers.delete(e.pointerId) || fingers.size > 0) return;
        press(b[1], false);
        button.classList.remove('down');
      };
      button.addEventListener('pointerdown', down);
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    });
    document.body.appendChild(root);
    document.body.appendChild(ask);

    // On a touch screen the picture takes the whole window, the controls
    // beside it; the bar's buttons (options, fullscreen) join the controls.
    var shown = false;
    function show() {
      if (shown) return;
      shown = true;
      root.hidden = false;
      document.documentElement.classList.add('touch');
      // The start prompt speaks of what a touch screen has.
      var start = document.getElementById('start');
      if (start) start.textContent = 'Tap to start';
      [['options', '\u2699'], ['full', 'FULL']].forEach(function (b) {
        var button = document.getElementById(b[0]);
        if (!button) return;
        button.textContent = b[1];
        pads['top-right'].appendChild(button);
      });
      // The page sizes the picture again for the room it now has.
      window.dispatchEvent(new Event('resize'));
    }
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) show();
    window.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'touch') show();
    }, true);
    return { isTouch: function () { return shown; } };
  }
  return { install: install };
})();
