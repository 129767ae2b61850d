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

  // The store lives under XDG_DATA_HOME, which is this folder copied from and to IndexedDB. The
  // copy starts as soon as the script has run, while the wasm and the data may still be coming.
  Module['preInit'] = (Module['preInit'] || []).concat([function () {
    ENV['XDG_DATA_HOME'] = '/persist';
    FS.mkdir('/persist');
    FS.mount(IDBFS, {}, '/persist');
    addRunDependency('ricochet-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('ricochet: the saved game could not be read (' + err + '); starting afresh');
      removeRunDependency('ricochet-store');
    });
  }]);
  // Everything is in: the game starts at once, not after the "Running..." status's two timers.
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    delete Module['setStatus'];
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

  // Replays: the attempt so far handed over as a file, and a replay file (picked or dropped)
  // opened to watch: kept in the page's storage and played by reloading with ?replay=FILE.
  Module['ricochetSaveReplay'] = function () {
    if (!Module['_ricochet_save_attempt'] || !Module['_ricochet_save_attempt']()) {
      console.warn('ricochet: no attempt to save yet');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([FS.readFile('/tmp/attempt.replay')]));
    link.download = 'ricochet-' + new Date().toISOString().replace(/[-:]/g, '').slice(0, 15) + '.replay';
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  };
  // A replay the game refuses (another version, changed level files) shows no frame: its line
  // takes the loading text's place, so the player learns why.
  var watching = new URLSearchParams(location.search).has('replay');
  Module['printErr'] = function (text) {
    console.warn(text);
    if (watching && !Module['ricochetFrames'] && /^ricochet: .*replay/.test(text))
      document.getElementById('status').textContent = text.replace(/^ricochet: /, '');
  };
  Module['ricochetOpenReplay'] = function (file) {
    file.arrayBuffer().then(function (bytes) {
      FS.writeFile('/persist/opened.replay', new Uint8Array(bytes));
      FS.syncfs(false, function () {
        var query = new URLSearchParams(location.search);
        ['scene', 'autoplay', 'seed', 'dev', 'headless'].forEach(function (k) { query.delete(k); });
        query.set('replay', '/persist/opened.replay');
        location.search = query.toString();
      });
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
