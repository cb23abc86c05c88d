// The page around the game: its arguments, the loading bar, the page's visibility and leaving, and the
// messages of a game that cannot start.
(function () {
  var started = false;

  // index.html?args=--autoplay%20--frames%20600 passes arguments to the game, as a command line would.
  var query = new URLSearchParams(location.search);
  if (query.has('args')) Module['arguments'] = query.get('args').split(' ').filter(function (a) { return a; });

  Module['canvas'] = document.getElementById('canvas');

  function show(text) {
    var box = document.getElementById('message');
    box.textContent = text;
    box.style.display = 'block';
    document.getElementById('loading').style.display = 'none';
  }

  Module['setStatus'] = function (text) {
    // The data package reports "Downloading data... (done/total)".
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && +m[2] > 0) document.getElementById('bar').style.width = (100 * m[1] / m[2]).toFixed(1) + '%';
  };
  Module['quarrowRefused'] = show;
  Module['onAbort'] = function (what) { show('Quarrow stopped: ' + what); };

  Module['quarrowAfterFrame'] = function () {
    if (!started) {
      started = true;
      Module['quarrowFirstFrame'] = performance.now();
      document.getElementById('loading').style.display = 'none';
    }
    Module['quarrowFrames'] = (Module['quarrowFrames'] || 0) + 1;
    Module['quarrowStore'].afterFrame();
  };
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
