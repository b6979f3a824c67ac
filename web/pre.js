// Runs inside the game's module before the runtime starts (linked with --pre-js).

// SDL 2.26 resumes its audio context through this helper of later Emscripten runtimes. The game
// opens its sound only after the first tap or key, so the context may start at once; a
// suspended one resumes at the next gesture.
var autoResumeAudioContext = function (context) {
  if (!context || context.state !== 'suspended') {
    return;
  }
  var events = ['pointerdown', 'touchend', 'keydown', 'mousedown'];
  var resume = function () {
    context.resume();
    events.forEach(function (name) {
      document.removeEventListener(name, resume, true);
    });
  };
  events.forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
};

// The player's files live in /save, an IndexedDB-backed folder: it is loaded before main runs,
// and written back after every save and when the page is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('rungway-save');
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('rungway: the saved game could not be read from IndexedDB:', error);
    }
    removeRunDependency('rungway-save');
  });
});

(function () {
  var busy = false;
  var again = false;
  var persist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (error) {
      busy = false;
      if (error) {
        console.warn('rungway: the game could not be saved to IndexedDB:', error);
      }
      Module.rungwaySaved = (Module.rungwaySaved || 0) + 1;
      if (again) {
        again = false;
        persist();
      }
    });
  };
  Module.rungwayPersist = persist;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      persist();
    }
  });
  window.addEventListener('pagehide', persist);
})();
