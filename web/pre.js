// Runs inside ricochet.js before the game starts: the address's query becomes the game's command
// line (?autoplay&seed=3 is --autoplay --seed 3), the store's folder is the page's persistent
// storage (IndexedDB), and the page learns of shown frames and saved files.
(function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module['arguments'] = args;

  // The store lives under XDG_DATA_HOME, which is this folder copied from and to IndexedDB.
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    ENV['XDG_DATA_HOME'] = '/persist';
    FS.mkdir('/persist');
    FS.mount(IDBFS, {}, '/persist');
    addRunDependency('ricochet-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('ricochet: the saved game could not be read (' + err + '); starting afresh');
      removeRunDependency('ricochet-store');
    });
  }]);

  // Called after every committed store write: one copy to IndexedDB at a time, and one more if
  // writes came in meanwhile.
  var saving = false, again = false;
  Module['ricochetSaves'] = 0;
  Module['ricochetKeepFiles'] = function () {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('ricochet: the game could not be saved (' + err + ')');
      else Module['ricochetSaves']++;
      if (again) { again = false; Module['ricochetKeepFiles'](); }
    });
  };

  Module['ricochetFrames'] = 0;
  Module['ricochetFrameShown'] = function () {
    if (Module['ricochetFrames']++ === 0) {
      Module['firstFrameAt'] = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
  };
})();
