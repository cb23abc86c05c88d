// The saved game in the browser. The store's folder lives in memory and is copied to IndexedDB (in the
// format of Emscripten's IDBFS, which reads it back before the game starts): after commits at most once
// a second, and at once when the page is hidden, left or the game ends. Only the store's own files are
// kept; each copy writes just the files that changed, in one transaction committed at once, so that a
// copy begun as the tab closes is not left waiting for a later turn of the event loop.
var QuarrowStore = (function () {
  var folder = '/store';
  var interval = 1000; // ms: at most this much play is lost when the tab dies
  var synced = {};     // path -> 'mtime size' as last written
  var lastSync = -Infinity;
  var stats = { syncs: 0, bytes: 0, lastBytes: 0, largest: 0, failures: 0 };

  function argument(name, fallback) {
    var args = Module['arguments'] || [];
    for (var i = 0; i + 1 < args.length; ++i)
      if (args[i] === name) return args[i + 1];
    return fallback;
  }

  // The store's file, and the files SQLite and the game keep beside it (its lock, a set-aside copy).
  function storePath() { return argument('--store', folder + '/settings.db'); }

  function kept(path) {
    var store = storePath();
    return path === store || path.indexOf(store + '.') === 0 || path.indexOf(store + '-') === 0;
  }

  function localFiles() {
    var files = {};
    var names;
    try { names = FS.readdir(folder); } catch (e) { return files; }
    names.forEach(function (name) {
      var path = folder + '/' + name;
      if (!kept(path)) return;
      var stat = FS.stat(path);
      if (FS.isFile(stat.mode)) files[path] = stat;
    });
    return files;
  }

  function signature(stat) { return stat.mtime.getTime() + ' ' + stat.size; }

  function remember() {
    var files = localFiles();
    synced = {};
    Object.keys(files).forEach(function (path) { synced[path] = signature(files[path]); });
  }

  function sync() {
    var db = IDBFS.dbs[folder];
    if (!db) return 0;
    lastSync = performance.now();
    var files = localFiles();
    var writes = Object.keys(files).filter(function (p) { return synced[p] !== signature(files[p]); });
    var deletes = Object.keys(synced).filter(function (p) { return !files[p]; });
    if (!writes.length && !deletes.length) return 0;
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var objects = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var bytes = 0;
    writes.forEach(function (path) {
      var contents = FS.readFile(path);
      bytes += contents.length;
      objects.put({ 'timestamp': files[path].mtime, 'mode': files[path].mode, 'contents': contents }, path);
      synced[path] = signature(files[path]);
    });
    deletes.forEach(function (path) {
      objects.delete(path);
      delete synced[path];
    });
    transaction.onerror = transaction.onabort = function () {
      // Copied again at the next turn.
      stats.failures++;
      writes.forEach(function (path) { delete synced[path]; });
      err('quarrow: the saved game could not be copied to IndexedDB: ' + transaction.error);
    };
    if (transaction.commit) transaction.commit();
    stats.syncs++;
    stats.bytes += bytes;
    stats.lastBytes = bytes;
    stats.largest = Math.max(stats.largest, bytes);
    return bytes;
  }

  // Another tab of the game on the same store would overwrite this one's saves: the first one keeps it.
  function lock(granted, refused) {
    var name = 'quarrow:' + location.pathname + ':' + storePath();
    if (navigator.locks) {
      // A page reloaded or reopened at once may still find its own earlier page holding the lock for a
      // moment, so it asks a few times before it gives up.
      var tries = 10;
      var attempt = function () {
        navigator.locks.request(name, { ifAvailable: true }, function (held) {
          if (!held) {
            if (--tries > 0) setTimeout(attempt, 200);
            else refused();
            return;
          }
          granted();
          return new Promise(function () {}); // held while the page lives
        });
      };
      attempt();
      return;
    }
    // Pages that are not a secure context (a phone on the local network) have no Web Locks.
    var channel = new BroadcastChannel(name);
    var mine = false, taken = false;
    channel.onmessage = function (e) {
      if (e.data === 'held?' && mine) channel.postMessage('held');
      if (e.data === 'held') taken = true;
    };
    channel.postMessage('held?');
    setTimeout(function () {
      if (taken) { refused(); return; }
      mine = true;
      granted();
    }, 300);
  }

  // Before the game starts: the lock, then the folder read back from IndexedDB.
  function open() {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('quarrow-store');
    lock(function () {
      FS.syncfs(true, function (e) {
        if (e) err('quarrow: the saved game could not be read from IndexedDB: ' + e);
        remember();
        removeRunDependency('quarrow-store');
      });
    }, function () {
      if (Module['quarrowRefused'])
        Module['quarrowRefused']('Quarrow is already open in another tab of this browser, which holds the saved game. Close that tab, then reload this one.');
    });
  }

  return {
    open: open,
    sync: sync,
    afterFrame: function () { if (performance.now() - lastSync >= interval) sync(); },
    stats: stats
  };
})();

Module['quarrowStore'] = QuarrowStore;
Module['preRun'] = [].concat(Module['preRun'] || [], [QuarrowStore.open]);
