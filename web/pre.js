// Runs before the game starts: the data folder comes back from the browser's persistent
// storage (IndexedDB) first, and the game's options come from the page's address.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('cubepaint-data');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('Cubepaint: the saved games could not be read: ' + error);
    }
    removeRunDependency('cubepaint-data');
  });
});

// Copies the data folder into IndexedDB. A copy asked for while one runs follows it, so the
// last save always lands and two never overlap.
(function () {
  var running = false;
  var again = false;
  Module.cubepaintPersist = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) {
        console.error('Cubepaint: the game could not be saved in this browser: ' + error);
      }
      if (again) {
        again = false;
        Module.cubepaintPersist();
      }
    });
  };
  // True while a copy is running or waiting.
  Module.cubepaintSaving = function () {
    return running || again;
  };
  // A page hidden or left may never come back: save there too.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) {
      Module.cubepaintPersist();
    }
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) {
      Module.cubepaintPersist();
    }
  });
})();

// The address's options: ?autoplay plays the open model to the end by itself (as
// --autoplay, on the simulated clock that makes its runs alike on any machine),
// &model=PACK:MODEL picks the model. Nothing else reaches the command line.
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  if (params.has('autoplay')) {
    args.push('--autoplay', '--simulated-clock');
    var model = params.get('model');
    if (model && /^[0-9]{1,4}:[0-9]{1,4}$/.test(model)) {
      args.push('--model', model);
    }
  }
  Module.arguments = args;
})();

// The game's log: its errors are the page's errors. The last lines are kept with the time
// since the page's navigation began (Module.cubepaintLog), which the browser test reads.
Module.cubepaintLog = [];
function cubepaintKeep(text) {
  Module.cubepaintLog.push({ time: performance.now(), text: text });
  if (Module.cubepaintLog.length > 4000) {
    Module.cubepaintLog.splice(0, 1000);
  }
}
Module.print = function (text) {
  cubepaintKeep(text);
  console.log(text);
};
Module.printErr = function (text) {
  cubepaintKeep(text);
  if (text.indexOf('[error]') === 0) {
    console.error(text);
  } else if (text.indexOf('[warning]') === 0) {
    console.warn(text);
  } else {
    console.log(text);
  }
};
