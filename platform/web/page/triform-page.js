// The page around the game: the command line from the address, the canvas, progress while
// loading, messages, full screen on touch screens, and the service worker.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = [];
  // ?autoplay=1-3 lets the bot play levels 1 to 3 and write its summary to the console.
  if (params.has('autoplay')) {
    args.push('--autoplay');
    var levels = params.get('autoplay');
    if (/^\d+-\d+$/.test(levels)) args.push('--autoplay-levels', levels);
    else if (/^\d+$/.test(levels)) args.push('--autoplay-level', levels);
  }
  // What the command line takes, by the same names (device-memory-mb pretends, for tests).
  var passed = {seed: /^\d+$/, ads: /^[a-z0-9=.,]+$/, scene: /^[a-z0-9]+$/, 'log-level': /^[a-z]+$/,
                'device-memory-mb': /^\d+$/};
  Object.keys(passed).forEach(function (name) {
    var v = params.get(name);
    if (v !== null && passed[name].test(v)) args.push('--' + name, v);
  });
  // The quality choice reads the device's memory where the browser tells it (in GB, rounded).
  if (navigator.deviceMemory && !params.has('device-memory-mb')) args.push('--device-memory-mb', String(Math.round(navigator.deviceMemory * 1024)));
  args.push('--size', Math.max(320, innerWidth) + 'x' + Math.max(240, innerHeight));

  var canvas = document.getElementById('canvas');
  var statusText = document.getElementById('status');
  var bar = document.querySelector('#bar > div');
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    showEnded('The graphics were reset by the browser. Reload to go on playing.');
  });

  function showEnded(text) {
    document.getElementById('endedText').textContent = text;
    document.getElementById('ended').style.display = 'flex';
  }

  // The game's log: errors as errors, warnings as warnings, the rest as plain lines.
  function logLine(text) {
    if (/^\[error\]/.test(text)) console.error(text);
    else if (/^\[warning\]/.test(text)) console.warn(text);
    else console.log(text);
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: logLine,
    setStatus: function (text) {
      var m = text.match(/\((\d+(\.\d+)?)\/(\d+)\)/);
      if (m) {
        bar.style.width = (100 * m[1] / m[3]).toFixed(0) + '%';
        statusText.textContent = 'Loading… ' + (m[1] / 1048576).toFixed(1) + ' of ' + (m[3] / 1048576).toFixed(1) + ' MB';
      } else if (text) {
        statusText.textContent = text;
      }
    },
    onRuntimeInitialized: function () {
      document.getElementById('loading').style.display = 'none';
      window.triformStarted = performance.now();
      canvas.focus();
    },
    onAbort: function (what) { showEnded('Triform stopped: ' + what); },
    onGameEnded: function () { showEnded('Triform has ended.'); }
  };

  if (!window.crossOriginIsolated)
    console.warn('triform: the page is not cross-origin isolated; the game needs its server (scripts/web_server.py) or its service worker');

  // On a touch screen the first touch asks for full screen in landscape (browsers allow it only
  // from a gesture); F11 does the same from a keyboard, through the game.
  var touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  if (touchScreen) {
    canvas.addEventListener('touchend', function once() {
      canvas.removeEventListener('touchend', once);
      var el = document.documentElement;
      var ask = el.requestFullscreen || el.webkitRequestFullscreen;
      if (!ask || document.fullscreenElement) return;
      Promise.resolve(ask.call(el, {navigationUI: 'hide'})).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () { /* refused: the game plays in the page */ });
    });
  }

  // Browsers start sound only after a touch, a click or a key: the game's audio output waits
  // for the first one.
  function resumeAudio() {
    var al = window.AL;
    var ctx = al && al.currentCtx && al.currentCtx.audioCtx;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(function () {});
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, {capture: true, passive: true});
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('triform: no offline play: ' + e);
    });
  }
})();
