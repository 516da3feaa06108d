// The page's touch controls: buttons for the game's keys, drawn at the sides
// of the picture (where a landscape screen has room beside the 4:3 canvas),
// each held down as long as a finger is on it (several at once: sail and
// fire together). A button presses its key on the game's canvas, through the
// same keyboard path as a real key (the game reads SDL's key events there).
// Shown on a touch screen (a coarse pointer), or from the first touch on a
// screen that also has a mouse.
/* exported TidemarrowTouch */
var TidemarrowTouch = (function () {
  'use strict';
  // The KeyboardEvent fields of each key the buttons press.
  var KEYS = {
    Z: { key: 'z', code: 'KeyZ', keyCode: 90 },
    X: { key: 'x', code: 'KeyX', keyCode: 88 },
    Left: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
    Right: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
    Up: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
    Down: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
    Space: { key: ' ', code: 'Space', keyCode: 32 },
    P: { key: 'p', code: 'KeyP', keyCode: 80 },
    Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
  };
  // [action (the button's aria-label), key, text, corner, size]: the left
  // thumb sails, the right one aims and fires.
  var BUTTONS = [
    ['sail left', 'Z', '\u25c0', 'left', 'big'],
    ['sail right', 'X', '\u25b6', 'left', 'big'],
    ['aim left', 'Left', '\u21b6', 'right', ''],
    ['aim right', 'Right', '\u21b7', 'right', ''],
    ['depth charge', 'Down', 'DC', 'right', ''],
    ['fire', 'Up', 'FIRE', 'right', 'big'],
    ['pause', 'P', 'II', 'top-left', ''],
    ['quit', null, '\u2715', 'top-left', ''],
    ['next', 'Space', 'NEXT', 'top-right', ''],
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
    var press = function (name, type) {
      var k = KEYS[name];
      canvas.dispatchEvent(new KeyboardEvent(type, {
        key: k.key, code: k.code, keyCode: k.keyCode, which: k.keyCode, bubbles: true, cancelable: true,
      }));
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
      // Escape held until the game has had a pass or two to read it.
      press('Escape', 'keydown');
      setTimeout(function () { press('Escape', 'keyup'); }, 250);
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
      if (!b[1]) {
        button.addEventListener('click', function () { ask.hidden = false; });
        return;
      }
      // The fingers on this button (a touch stays with the button it began
      // on); the key is down while there is one.
      var fingers = new Set();
      var down = function (e) {
        e.preventDefault();
        if (fingers.size === 0) {
          press(b[1], 'keydown');
          button.classList.add('down');
        }
        fingers.add(e.pointerId);
      };
      var up = function (e) {
        if (!fingers.delete(e.pointerId) || fingers.size > 0) return;
        press(b[1], 'keyup');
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
