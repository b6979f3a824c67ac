// The page of the browser build: checks for WebGL 2, shows the loading progress, keeps the canvas
// in a portrait frame that fills a phone's screen and stands centred on a desktop, and starts
// the game (rungway.js, rungway.wasm, rungway.data) with its assets and an IndexedDB save folder.
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loader = document.getElementById('loader');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var problem = document.getElementById('problem');

  function fail(text) {
    loader.hidden = true;
    canvas.style.display = 'none';
    problem.textContent = text;
    problem.hidden = false;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Rungway needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'Use a current Chrome, Edge, Firefox or Safari (15 or later), with hardware acceleration on.');
    return;
  }

  // The game is drawn for a 9:16 portrait screen: as large as fits, centred. A phone held
  // upright is about that shape, so the game fills it.
  var aspect = 9 / 16;
  function layout() {
    var width = window.innerWidth;
    var height = window.innerHeight;
    if (width / height > aspect) {
      width = Math.round(height * aspect);
    } else if (width / height < aspect * 0.8) {
      height = Math.round(width / (aspect * 0.8));
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.round((window.innerWidth - width) / 2) + 'px';
    canvas.style.top = Math.round((window.innerHeight - height) / 2) + 'px';
  }
  layout();
  window.addEventListener('resize', layout);

  // Touches belong to the game: without this the browser would scroll, zoom or send mouse
  // events of its own after each tap.
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (name) {
    canvas.addEventListener(name, function (event) {
      event.preventDefault();
    }, { passive: false });
  });
  document.addEventListener('gesturestart', function (event) {
    event.preventDefault();
  });

  // Query options: seed=N fixes the random seed; log=info shows the info lines in the console;
  // sim=N runs N headless races with the autopilot instead of the game (difficulty=D, skill=S).
  var query = new URLSearchParams(window.location.search);
  var args = ['--assets', '/assets', '--data-dir', '/save'];
  if (query.get('log') === 'info') {
    args.push('-v');
  }
  if (query.has('seed')) {
    args.push('--seed', query.get('seed'));
  }
  if (query.has('sim')) {
    args = ['--assets', '/assets', 'sim', '--races', query.get('sim')];
    if (query.has('difficulty')) {
      args.push('--difficulty', query.get('difficulty'));
    }
    if (query.has('skill')) {
      args.push('--skill', query.get('skill'));
    }
    args.push('--seed', query.get('seed') || '1');
  }

  var lines = [];
  function keep(text) {
    lines.push(text);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    lines: lines,
    print: function (text) {
      keep(text);
      console.log(text);
    },
    printErr: function (text) {
      keep(text);
      console.warn(text);
    },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        fill.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
        statusLine.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1024) + ' KB';
      } else if (text) {
        statusLine.textContent = text;
      }
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
      loader.hidden = true;
    },
    onAbort: function (what) {
      fail('Rungway stopped: ' + what + '. Reload the page to start again.');
    }
  };

  // A lost WebGL context (the GPU reset, too many tabs) comes back when the browser allows: the
  // game then makes its graphics again. Waiting is said meanwhile.
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    problem.textContent = 'The browser took the graphics away for a moment; waiting for them to come back…';
    problem.hidden = false;
  });
  canvas.addEventListener('webglcontextrestored', function () {
    problem.hidden = true;
    if (window.Module && Module._rungway_graphics_reset) {
      Module._rungway_graphics_reset();
    }
  });

  var script = document.createElement('script');
  script.src = 'rungway.js';
  script.async = true;
  script.onerror = function () {
    fail('rungway.js could not be loaded.');
  };
  document.body.appendChild(script);
})();
