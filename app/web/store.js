// The saved game in the browser. The store's folder lives in memory; the page keeps a copy of its files in
// IndexedDB and reads it back before the game starts, with the rules the file has on a desktop:
// - What could not be read is never written over: a read that still fails after a few tries leaves the
//   game to play unsaved, with the reason on the page, and the stored copy as it was.
// - One writer. A lock named after the store (Web Locks), and in the database an owner mark naming the
//   page that holds the store; where a page has no Web Locks (not a secure context) the mark is the lock,
//   a lease its page renews every second. Each page writes its files under keys of its own, and the mark
//   says whose files are the saved game: a page that lost the store (a frozen tab woken up) writes nothing
//   that is read again. It finds the mark changed in its next transaction and stops.
// - Nothing fails unseen: a copy that fails is tried again at the next turn and the game shows that
//   progress is not being saved until one works; a connection closed under the page (the site's data
//   deleted) is opened again and everything written anew.
// Copies go after commits at most once a second, at once when the game asks (a purchase, a new tier), and
// when the page is hidden, left or the game ends. Each writes the files that changed in one transaction,
// committed at once, so that a copy begun as the tab closes is not left waiting for a later turn.
var QuarrowStore = (function () {
  var folder = '/store';
  // The database and object store Emscripten's IDBFS made, so that saves from before are read too.
  var databaseName = '/store';
  var objects = 'FILE_DATA';
  var version = 21;
  var ownerKey = 'owner';     // {token, since, beat}; file records are keyed [token, path]
  var webLocks = !!(navigator.locks && navigator.locks.request);
  // Without Web Locks: a mark renewed less than this long ago (ms) holds the store for its page.
  var lease = 3000;
  // ms: a commit is copied at most this long after it was made, frames or not, so that a tab that dies
  // loses less than a second of play even when the copy itself takes a while.
  var interval = 500;
  var due = null;             // the timer of the next copy
  // A write is on the disk when its transaction completes, not at the browser's leisure: a tab or a
  // browser killed after that keeps it.
  var durable = { durability: 'strict' };
  var token = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);

  // starting -> saving | unsaved (nothing is copied) | superseded (another page holds the store)
  var mode = 'starting';
  var db = null;
  var reopening = false, lastReopen = -Infinity;
  var synced = {};            // path -> 'mtime size' as last written
  var startFiles = {};        // paths read back at the start
  var failing = false;        // the last copy, or opening the database, failed
  var toldFailing = null;     // what the game was last told
  var toldAside = false;
  var remark = false;         // the owner mark is to be put back with the next copy
  var lastSync = -Infinity;
  // Times are Date.now(): when the newest copy began and when the newest one was committed.
  var stats = { syncs: 0, bytes: 0, lastBytes: 0, largest: 0, failures: 0, begun: 0, committed: 0 };

  function mark() { return { token: token, since: Date.now(), beat: Date.now() }; }

  function page(name, text) {
    if (Module[name]) Module[name](text);
  }

  function setFailing(fails, why) {
    if (fails && !failing) err('quarrow store: the saved game cannot be copied to IndexedDB: ' + why);
    if (!fails && failing) err('quarrow store: the saved game is copied to IndexedDB again');
    failing = fails;
  }

  function argument(name, fallback) {
    var args = Module['arguments'] || [];
    for (var i = 0; i + 1 < args.length; ++i)
      if (args[i] === name) return args[i + 1];
    return fallback;
  }

  // The store's file, and the files SQLite and the game keep beside it (its journal, a set-aside copy).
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

  // Tries `attempt(done)` up to three times, a little later each time, for failures that pass (a busy
  // disk, a database being upgraded); `done(error, value)` ends it.
  function retried(attempt, done) {
    var waits = [0, 250, 1000];
    var i = 0;
    var next = function () {
      attempt(function (error, value) {
        if (!error || ++i >= waits.length) { done(error, value); return; }
        setTimeout(next, waits[i]);
      });
    };
    next();
  }

  function openDatabase(done) {
    var request;
    try {
      request = indexedDB.open(databaseName, version);
    } catch (e) {
      done(e);
      return;
    }
    request.onupgradeneeded = function () {
      var d = request.result;
      if (!d.objectStoreNames.contains(objects)) d.createObjectStore(objects);
    };
    request.onsuccess = function () {
      var d = request.result;
      // The site's data deleted, or the browser closing the database: opened again at the next copy.
      d.onclose = function () { if (db === d) { db = null; setFailing(true, 'the database was closed'); } };
      // Someone deleting or upgrading the database waits for this connection: let it go, then reopen.
      d.onversionchange = function () { d.close(); if (db === d) db = null; };
      done(null, d);
    };
    request.onerror = function (e) {
      e.preventDefault();
      done(request.error || new Error('indexedDB.open failed'));
    };
    request.onblocked = function () {};
  }

  function describe(error) {
    return error ? (error.name ? error.name + ': ' + error.message : String(error)) : 'unknown error';
  }

  // The saved game's files among the database's records: those the owner mark names, or, without a
  // mark, those of the layout before marks. Null with a reason when one of them is not a file.
  function choose(owner, records) {
    var files = {};
    var bad = null;
    records.forEach(function (r) {
      var path;
      if (owner && owner.token) {
        if (!Array.isArray(r.key) || r.key[0] !== owner.token) return;
        path = r.key[1];
      } else {
        if (typeof r.key !== 'string' || r.key.indexOf(folder + '/') !== 0) return;
        if (r.value && r.value.contents === undefined) return; // IDBFS's entry for a folder
        path = r.key;
      }
      var v = r.value;
      if (typeof path !== 'string' || path.indexOf(folder + '/') !== 0 || path.indexOf('/', folder.length + 1) >= 0 ||
          !v || !(v.contents instanceof Uint8Array)) {
        bad = bad || 'a saved record cannot be read back (' + JSON.stringify(r.key) + ')';
        return;
      }
      files[path] = { contents: v.contents, mtime: v.mtime || v.timestamp || new Date() };
    });
    return bad ? { bad: bad } : { files: files };
  }

  // One transaction: reads the saved game, then makes it this page's (the files under its own keys, the
  // mark naming it, every other record gone). Nothing is written unless all of it was read.
  function claim(d, done) {
    var transaction = null, owner = null, records = [], chosen = null, failure = null, finished = false;
    var finish = function (error) {
      if (finished) return;
      finished = true;
      done(error, chosen && chosen.files);
    };
    try {
      transaction = d.transaction([objects], 'readwrite', durable);
      var store = transaction.objectStore(objects);
      store.get(ownerKey).onsuccess = function (e) { owner = e.target.result || null; };
      var cursor = store.openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (c) {
          if (c.key !== ownerKey) records.push({ key: c.key, value: c.value });
          c.continue();
          return;
        }
        if (!webLocks && owner && owner.token !== token && Math.abs(Date.now() - (owner.beat || 0)) < lease) {
          failure = { name: 'busy', message: 'another page holds the store' };
          chosen = null;
          transaction.abort();
          return;
        }
        chosen = choose(owner, records);
        if (chosen.bad) {
          failure = new Error(chosen.bad);
          transaction.abort();
          return;
        }
        records.forEach(function (r) { store.delete(r.key); });
        Object.keys(chosen.files).forEach(function (path) {
          store.put({ contents: chosen.files[path].contents, mtime: chosen.files[path].mtime }, [token, path]);
        });
        store.put(mark(), ownerKey);
      };
      transaction.oncomplete = function () { finish(null); };
      transaction.onabort = function () {
        finish(failure || transaction.error || new Error('the read was aborted'));
      };
    } catch (e) {
      try { if (transaction) transaction.abort(); } catch (ignored) {}
      finish(e);
    }
  }

  function restore(files) {
    Object.keys(files).forEach(function (path) {
      FS.writeFile(path, files[path].contents);
      var t = new Date(files[path].mtime).getTime();
      if (isFinite(t)) FS.utime(path, t, t);
      startFiles[path] = true;
    });
    remember();
  }

  function superseded() {
    if (mode === 'superseded') return;
    mode = 'superseded';
    page('quarrowSuperseded', 'Quarrow was opened in another tab, which keeps the saved game now. ' +
         'This tab saves nothing more: close it, or reload it once the other tab is closed.');
  }

  // After the connection was lost: the mark checked (and put back where the database was emptied), then
  // every file written anew at the next copy.
  function reclaim(d) {
    var transaction;
    try {
      transaction = d.transaction([objects], 'readwrite', durable);
    } catch (e) {
      setFailing(true, describe(e));
      return;
    }
    var store = transaction.objectStore(objects);
    var request = store.get(ownerKey);
    request.onsuccess = function () {
      var owner = request.result;
      if (owner && owner.token !== token) {
        superseded();
        transaction.abort();
        return;
      }
      if (!owner) store.put(mark(), ownerKey);
    };
    transaction.oncomplete = function () {
      if (mode !== 'saving') return;
      db = d;
      synced = {};
      sync();
    };
    transaction.onabort = function () {
      if (mode === 'saving') setFailing(true, describe(transaction.error));
    };
  }

  function reopen() {
    if (reopening || performance.now() - lastReopen < interval) return;
    reopening = true;
    lastReopen = performance.now();
    openDatabase(function (error, d) {
      reopening = false;
      if (error) {
        setFailing(true, 'cannot open it again: ' + describe(error));
        return;
      }
      reclaim(d);
    });
  }

  // Without Web Locks: the lease renewed, and given up to a page that took the store meanwhile (this
  // one was frozen, or its timers held back too long).
  function beat() {
    if (mode !== 'saving' || !db) return;
    var transaction;
    try {
      transaction = db.transaction([objects], 'readwrite', durable);
    } catch (e) {
      return; // the next copy opens it again
    }
    var store = transaction.objectStore(objects);
    var request = store.get(ownerKey);
    request.onsuccess = function () {
      var owner = request.result;
      if (owner && owner.token !== token) superseded();
      else store.put(mark(), ownerKey);
    };
  }

  function sync() {
    if (mode !== 'saving') return 0;
    lastSync = performance.now();
    var files = localFiles();
    if (!toldAside && Object.keys(files).some(function (p) { return /\.corrupt-/.test(p) && !startFiles[p]; })) {
      toldAside = true;
      page('quarrowNotice', 'Your saved game could not be read; a copy was kept.');
    }
    if (!db) {
      reopen();
      return 0;
    }
    var writes = Object.keys(files).filter(function (p) { return synced[p] !== signature(files[p]); });
    var deletes = Object.keys(synced).filter(function (p) { return !files[p]; });
    if (!writes.length && !deletes.length && !remark) return 0;
    var transaction;
    try {
      transaction = db.transaction([objects], 'readwrite', durable);
    } catch (e) {
      // Closed under the page: opened again, and meanwhile shown if that does not work at once.
      db = null;
      reopen();
      return 0;
    }
    var store = transaction.objectStore(objects);
    var remarked = remark;
    if (remarked) store.put(mark(), ownerKey);
    var ownerRequest = store.get(ownerKey);
    ownerRequest.onsuccess = function () {
      var owner = ownerRequest.result;
      // What this transaction writes is under this page's keys, read by nobody once the mark names
      // another page; without a mark the database was emptied, and everything goes in again, mark and
      // all, at the next turn (this transaction takes no more requests).
      if (!owner) {
        remark = true;
        synced = {};
      } else if (owner.token !== token) {
        superseded();
      }
    };
    var bytes = 0;
    var deleted = {};
    writes.forEach(function (path) {
      var contents = FS.readFile(path);
      bytes += contents.length;
      store.put({ contents: contents, mtime: files[path].mtime }, [token, path]);
      synced[path] = signature(files[path]);
    });
    deletes.forEach(function (path) {
      store.delete([token, path]);
      deleted[path] = synced[path];
      delete synced[path];
    });
    var begun = Date.now();
    transaction.oncomplete = function () {
      stats.committed = Math.max(stats.committed, begun);
      if (remarked) remark = false;
      if (mode === 'saving') setFailing(false);
    };
    transaction.onabort = function () {
      // Tried again at the next turn: nothing of it counts as written.
      stats.failures++;
      writes.forEach(function (path) { synced[path] = 'unwritten'; });
      Object.keys(deleted).forEach(function (path) { if (!(path in synced)) synced[path] = deleted[path]; });
      if (mode === 'saving') setFailing(true, describe(transaction.error));
    };
    if (transaction.commit) transaction.commit();
    stats.syncs++;
    stats.begun = begun;
    stats.bytes += bytes;
    stats.lastBytes = bytes;
    stats.largest = Math.max(stats.largest, bytes);
    return bytes;
  }

  // The page plays on without saving; the stored copy stays as it was.
  function unsaved(text, why) {
    mode = 'unsaved';
    failing = true;
    if (why) err('quarrow store: ' + why);
    page('quarrowNotice', text);
  }

  // Another page of the game on the same store would overwrite this one's saves: the first one keeps it.
  // `blocked` when the browser allows the site no storage at all.
  function lock(granted, refused, blocked) {
    var name = 'quarrow store ' + databaseName;
    if (navigator.locks && navigator.locks.request) {
      // A page reloaded or reopened at once may still find its own earlier page holding the lock for a
      // moment, so it asks a few times before it gives up.
      var tries = 10;
      var settled = false;
      var attempt = function () {
        var request;
        try {
          request = navigator.locks.request(name, { ifAvailable: true }, function (held) {
            if (!held) {
              if (--tries > 0) setTimeout(attempt, 200);
              else refused();
              return;
            }
            settled = true;
            granted();
            return new Promise(function () {}); // held while the page lives
          });
        } catch (e) {
          blocked(e);
          return;
        }
        request.catch(function (e) { if (!settled) { settled = true; blocked(e); } });
      };
      attempt();
      return;
    }
    // Pages that are not a secure context (a phone on the local network) have no Web Locks: there the
    // owner mark is the lock, a lease that its page renews every second (see claim).
    granted();
  }

  function start() {
    removeRunDependency('quarrow-store');
  }

  // Before the game starts: the lock, then the saved game read back from IndexedDB.
  function open() {
    FS.mkdir(folder);
    addRunDependency('quarrow-store');
    var factory;
    try {
      factory = typeof indexedDB === 'undefined' ? null : indexedDB;
    } catch (e) {
      factory = null;
    }
    var refusedText = 'Quarrow is already open in another tab of this browser, which holds the saved game. ' +
                      'Close that tab, then reload this one.';
    var blockedText = 'This browser does not let this site keep data (its setting for cookies and site data), ' +
                      'so this game will not be saved. Allow this site to keep data, then reload, to keep your progress.';
    if (!factory) {
      unsaved('This browser gives the page no storage for saved games (no IndexedDB), so this game will not be saved.',
              'no IndexedDB');
      start();
      return;
    }
    lock(function () {
      retried(openDatabase, function (error, d) {
        if (error) {
          if (error.name === 'SecurityError') unsaved(blockedText, 'IndexedDB: ' + describe(error));
          else unsaved('The browser\'s storage for this site cannot be opened (' + describe(error) + '), so this ' +
                       'game will not be saved. Reload to try again.', 'IndexedDB cannot be opened: ' + describe(error));
          start();
          return;
        }
        var busy = 0;
        var claimed = function (error, files) {
          if (error && error.name === 'busy') {
            // A page reloaded or reopened at once may find its own earlier page's lease for a moment.
            if (++busy < 10) {
              setTimeout(function () { claim(d, claimed); }, 500);
              return;
            }
            d.close();
            page('quarrowRefused', refusedText);
            return;
          }
          finish(error, files);
        };
        var finish = function (error, files) {
          if (error) {
            d.close();
            unsaved('Your saved game could not be read from this browser\'s storage (' + describe(error) + '). ' +
                    'It is kept as it was, and this game will not be saved: reload to try again.',
                    'the saved game could not be read from IndexedDB: ' + describe(error));
            start();
            return;
          }
          try {
            restore(files);
          } catch (e) {
            // Claimed but not restored: nothing of this page may go over what it could not read back.
            d.close();
            unsaved('Your saved game could not be read back (' + describe(e) + '), so this game will not be saved.',
                    'the saved game could not be restored: ' + describe(e));
            start();
            return;
          }
          db = d;
          mode = 'saving';
          if (!webLocks) setInterval(beat, interval);
          start();
        };
        retried(function (done) {
          claim(d, function (error, files) {
            // Held by another page: not a failure to try again here.
            if (error && error.name === 'busy') claimed(error);
            else done(error, files);
          });
        }, finish);
      });
    }, function () {
      page('quarrowRefused', refusedText);
    }, function (e) {
      unsaved(blockedText, 'no lock on the store: ' + describe(e));
      start();
    });
  }

  // After every frame: the game told whether saving works, and the copy made when due.
  function afterFrame() {
    if (mode === 'saving') {
      var soon = Module['_quarrow_store_copy_soon'] && Module['_quarrow_store_copy_soon']();
      var since = performance.now() - lastSync;
      if (soon || since >= interval) {
        sync();
      } else if (due === null) {
        // The next frame may be long in coming (a slow phone, a busy page).
        due = setTimeout(function () {
          due = null;
          try { sync(); } catch (e) { err('quarrow store: ' + e); }
        }, interval - since);
      }
    }
    if (toldFailing !== failing && Module['_quarrow_store_copy_fails']) {
      toldFailing = failing;
      Module['_quarrow_store_copy_fails'](failing ? 1 : 0);
    }
  }

  return {
    open: open,
    sync: sync,
    afterFrame: afterFrame,
    stats: stats,
    mode: function () { return mode; },
    token: token,
    database: function () { return db; }
  };
})();

Module['quarrowStore'] = QuarrowStore;
Module['preRun'] = [].concat(Module['preRun'] || [], [QuarrowStore.open]);
