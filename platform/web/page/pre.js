// Runs inside the game's module before it starts (linked with --pre-js).
// Saved progress: the data folder is a folder of the page's IndexedDB. It is read back before
// the game starts, and each committed write of the settings store copies what changed out
// (Module.triformPersist, called from platform/web/BrowserStorage.cpp). The store's own checks
// then see the file as on a disk: a damaged one is moved aside and kept there too.
var triformDataDir = '/home/web_user/.local/share/triform';

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;
  FS.mkdirTree(triformDataDir);
  FS.mount(IDBFS, {}, triformDataDir);
  addRunDependency('triform-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('triform: saved progress could not be read from the browser: ' + err);
    removeRunDependency('triform-saves');
  });
}]);

(function () {
  var busy = false, again = false;
  Module['triformPersist'] = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('triform: progress could not be saved in the browser: ' + err);
      if (again) { again = false; Module['triformPersist'](); return; }
      Module['savedAt'] = Date.now();
    });
  };
})();
