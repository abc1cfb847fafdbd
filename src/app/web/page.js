// The page side of the browser build (run before the game's own code starts): the stored
// settings on IndexedDB, what the first tap may start (sound, full screen), the safe area,
// and status lines for the player and for test drivers.
Module.qbMountStorage = function (folder, app) {
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function (err) {
    if (err) console.warn('quillbark: reading stored settings failed: ' + err);
    Module._qb_web_storage_ready(app, err ? 1 : 0);
  });
};

// One copy to IndexedDB at a time; a request during a copy queues exactly one more.
var qbSyncing = false, qbSyncAgain = false;
Module.qbSyncs = 0;
Module.qbSync = function () {
  if (qbSyncing) { qbSyncAgain = true; return; }
  qbSyncing = true;
  FS.syncfs(false, function (err) {
    qbSyncing = false;
    if (err) console.warn('quillbark: saving stored settings failed: ' + err);
    else Module.qbSyncs++;
    if (qbSyncAgain) { qbSyncAgain = false; Module.qbSync(); }
  });
};
Module.qbSyncBusy = function () { return qbSyncing || qbSyncAgain; };
window.addEventListener('pagehide', function () { Module.qbSync(); });
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Module.qbSync();
});

// env(safe-area-inset-*) as measured on a probe element of the page: left, top, right, bottom.
Module.qbSafeInsets = function () {
  var el = document.getElementById('safe');
  if (!el) return [0, 0, 0, 0];
  var s = getComputedStyle(el);
  return [s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom].map(parseFloat);
};

// Browsers start sound and full screen only from a user gesture: the first one does both
// (full screen from a touch only, so a desktop click does not take over the screen).
// What happened is kept for test drivers: Module.qbAudioResumed (the context's state after
// the resume), Module.qbFullscreen ('entered', 'refused: …' or 'unavailable').
function qbGesture(e) {
  var a = Module.SDL2 && Module.SDL2.audioContext;
  if (a && a.state === 'suspended') {
    a.resume().then(function () {
      Module.qbAudioResumed = a.state;
      console.log('QB-AUDIO ' + a.state + ' after a ' + e.type);
    }, function (err) { Module.qbAudioResumed = 'refused: ' + err; });
  }
  if (e.type === 'touchend' && !Module.qbFullscreenTried) {
    Module.qbFullscreenTried = true;
    var el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        Module.qbFullscreen = 'entered';
        if (screen.orientation && screen.orientation.lock)
          screen.orientation.lock('landscape').catch(function () {});
      }).catch(function (err) { Module.qbFullscreen = 'refused: ' + err; });
    } else {
      Module.qbFullscreen = 'unavailable';
    }
  }
}
['touchend', 'pointerup', 'keydown'].forEach(function (t) {
  window.addEventListener(t, qbGesture, true);
});

Module.qbScenarioDone = function (name, passed, error, frames) {
  var line = 'QB-SCENARIO ' + (passed ? 'PASS ' : 'FAIL ') + name + ' (' + frames + ' frames)' +
             (passed ? '' : ': ' + error);
  console.log(line);
  Module.qbResult = { name: name, passed: !!passed, error: error, frames: frames };
  document.title = 'Quillbark: ' + (passed ? 'passed ' : 'FAILED ') + name;
};

Module.qbStatus = function (what, message) {
  var s = document.getElementById('status');
  if (what === 'running') {
    if (s) s.style.display = 'none';
    Module.qbRunningAt = performance.now();
    console.log('QB-RUNNING ' + Math.round(Module.qbRunningAt) + ' ms after the page started');
  } else if (s) {
    s.style.display = 'flex';
    s.textContent = what === 'error' ? message : 'Thanks for playing.';
  }
};

// Time spent inside the game's frame callback (the engine's step plus issuing the drawing),
// for the benchmark figures: Module.qbFrameStats() gives frames and mean milliseconds since
// the last call.
var qbFrameStart = 0, qbFrameCount = 0, qbFrameTotal = 0;
Module.preMainLoop = function () { qbFrameStart = performance.now(); };
Module.postMainLoop = function () { ++qbFrameCount; qbFrameTotal += performance.now() - qbFrameStart; };
Module.qbFrameStats = function () {
  var r = { frames: qbFrameCount, ms: qbFrameCount ? qbFrameTotal / qbFrameCount : 0 };
  qbFrameCount = 0; qbFrameTotal = 0;
  return r;
};
