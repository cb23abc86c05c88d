// The page around the game: its arguments, the splash and its loading bar, the page's visibility and
// leaving, the messages of a game that cannot start, and the worker that keeps the build for offline play.
(function () {
  var started = false;

  // A link must not be able to hurt the saved game: the address sets only options that touch no file
  // (index.html?args=--mute). A script of the page's own origin that runs first (the tests) may give
  // the whole command line as window.quarrowArguments.
  var harmless = {
    '--mute': null,
    '--msaa': /^(0|2|4|8)$/
  };
  function fromAddress(text) {
    var words = text.split(' ').filter(function (a) { return a; });
    var args = [], ignored = [];
    for (var i = 0; i < words.length; ++i) {
      var w = words[i];
      if (!Object.prototype.hasOwnProperty.call(harmless, w)) {
        ignored.push(w);
      } else if (harmless[w] === null) {
        args.push(w);
      } else if (i + 1 < words.length && harmless[w].test(words[i + 1])) {
        args.push(w, words[++i]);
      } else {
        ignored.push(w);
      }
    }
    if (ignored.length) console.warn('quarrow: ignored in the address: ' + ignored.join(' '));
    return args;
  }
  var query = new URLSearchParams(location.search);
  if (Array.isArray(window.quarrowArguments)) Module['arguments'] = window.quarrowArguments.map(String);
  else if (query.has('args')) Module['arguments'] = fromAddress(query.get('args'));

  Module['canvas'] = document.getElementById('canvas');

  function show(text) {
    var box = document.getElementById('message');
    box.textContent = text;
    box.style.display = 'block';
    document.getElementById('splash').style.display = 'none';
  }

  // The bar: the downloads by their share of the bytes that cross the network, then the start-up, which
  // ends when the level shows. The game's load waits a second of play before the level comes in.
  var build = Module['quarrowBuild'];
  var downloadShare = 0.85;
  var levelWait = 1000; // ms
  var loaded = { 'quarrow.wasm': 0, 'quarrow.data': 0 };
  var startup = 0;
  var shownBar = 0;
  function paint() {
    var sizes = (build && build.sizes) || { 'quarrow.wasm': 1, 'quarrow.data': 1 };
    var all = 0, done = 0;
    Object.keys(loaded).forEach(function (name) {
      all += sizes[name] || 0;
      done += (sizes[name] || 0) * Math.min(1, loaded[name]);
    });
    var value = downloadShare * (all ? done / all : 0) + (1 - downloadShare) * Math.min(1, startup);
    // Never backwards: a bar that shrinks reads as a fault.
    if (value <= shownBar) return;
    shownBar = value;
    document.getElementById('bar').style.width = (100 * value).toFixed(1) + '%';
  }

  Module['setStatus'] = function (text) {
    // The data package reports "Downloading data... (done/total)".
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && +m[2] > 0) {
      loaded['quarrow.data'] = m[1] / m[2];
      paint();
    }
  };

  // The game's code counted as it arrives, and compiled while it does.
  Module['instantiateWasm'] = function (imports, receive) {
    var name = Module['locateFile'] ? Module['locateFile']('quarrow.wasm', '') : 'quarrow.wasm';
    var total = build && build.rawSizes ? build.rawSizes['quarrow.wasm'] : 0;
    var response = Module['quarrowWasm'] || fetch(name, { credentials: 'same-origin' });
    response.then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
      if (r.body && total && typeof ReadableStream === 'function') {
        var reader = r.body.getReader();
        var seen = 0;
        r = new Response(new ReadableStream({
          pull: function (into) {
            return reader.read().then(function (part) {
              if (part.done) { into.close(); return; }
              seen += part.value.byteLength;
              loaded['quarrow.wasm'] = seen / total;
              paint();
              into.enqueue(part.value);
            });
          }
        }), { headers: { 'Content-Type': 'application/wasm' } });
      }
      if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(r, imports);
      return r.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (result) {
      loaded['quarrow.wasm'] = 1;
      paint();
      receive(result.instance, result.module);
    }, function (e) {
      show('Quarrow could not be loaded: ' + e + '. Check the connection, then reload the page.');
    });
    return {};
  };

  Module['onRuntimeInitialized'] = function () {
    Module['quarrowReady'] = true;
    loaded['quarrow.wasm'] = loaded['quarrow.data'] = 1;
    startup = 0.1;
    paint();
    Module['_quarrow_watch_level']();
  };

  // A note over the game that the next touch or click takes away (it lets the touch through).
  function notice(text) {
    var box = document.getElementById('notice');
    box.textContent = text;
    box.style.display = 'block';
    var hide = function () {
      box.style.display = 'none';
      document.removeEventListener('pointerdown', hide, true);
    };
    document.addEventListener('pointerdown', hide, true);
  }

  // The game's error lines, the last of which say why a start failed.
  var errors = [];
  Module['printErr'] = function (text) {
    errors.push(text);
    if (errors.length > 8) errors.shift();
    console.error(text);
  };

  Module['quarrowRefused'] = show;
  Module['quarrowNotice'] = notice;
  Module['quarrowSuperseded'] = function (text) {
    show(text);
    if (started) Module['_quarrow_page_left']();
  };
  Module['onAbort'] = function (what) { show('Quarrow stopped: ' + what); };
  // main returned without starting its frames: the start failed.
  Module['postRun'] = [].concat(Module['postRun'] || [], [function () {
    if (Module['quarrowRunning']) return;
    var why = errors.filter(function (line) { return !/^quarrow store: /.test(line); });
    show('Quarrow could not start' + (why.length ? ': ' + why.slice(-3).join(' ') : '.'));
  }]);

  // The splash stays until the level shows (a scene without one, after a few seconds of frames).
  var shown = false;
  var firstFrameAt = 0;
  function reveal() {
    if (shown) return;
    shown = true;
    startup = 1;
    paint();
    Module['quarrowShown'] = performance.now();
    var splash = document.getElementById('splash');
    splash.classList.add('gone');
    setTimeout(function () { splash.style.display = 'none'; }, 300);
    keepForOffline();
  }
  Module['quarrowLevelShown'] = reveal;

  Module['quarrowAfterFrame'] = function () {
    var now = performance.now();
    if (!started) {
      started = true;
      firstFrameAt = now;
      Module['quarrowFirstFrame'] = now;
    }
    if (!shown) {
      startup = 0.2 + 0.75 * Math.min(1, (now - firstFrameAt) / levelWait);
      paint();
      if (now - firstFrameAt > 4 * levelWait) reveal();
    }
    Module['quarrowFrames'] = (Module['quarrowFrames'] || 0) + 1;
    // Nothing may leave the animation frame by a throw: it would stop the game.
    try {
      Module['quarrowStore'].afterFrame();
    } catch (e) {
      console.error('quarrow: copying the saved game: ' + e);
    }
  };

  // Only once the game shows, so that the worker's copies do not compete with the first download (they
  // come from the browser's own cache then). Pages that are not a secure context have no workers.
  function keepForOffline() {
    if (!build || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      err('quarrow: no offline copy: ' + e);
    });
  }
  Module['quarrowGameOver'] = function (status) {
    Module['quarrowStore'].sync();
    Module['quarrowExitStatus'] = status;
  };

  document.addEventListener('visibilitychange', function () {
    if (!started) return;
    Module['_quarrow_page_hidden'](document.hidden ? 1 : 0);
    if (document.hidden) Module['quarrowStore'].sync();
  });
  window.addEventListener('pagehide', function () {
    if (!started) return;
    Module['_quarrow_page_left']();
    Module['quarrowStore'].sync();
  });
  // A page kept by the browser's back-forward cache comes back without its game: start it anew.
  window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });

  // On a phone, the first touch asks for the whole screen in portrait (browsers allow it only then).
  document.addEventListener('touchend', function () {
    if (navigator.webdriver || !matchMedia('(pointer: coarse)').matches) return;
    var root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(function () {});
    }
  }, { once: true });
})();
