// The page's sound, linked with --js-library: SDL hands each audio context it makes to
// autoResumeAudioContext, which this replaces (emscripten's own resumes on a touchstart, which
// browsers do not count as a gesture, and warns at every tap).
// The browser keeps a context suspended until the page has had a gesture (the autoplay rule): the
// first tap, click or key resumes it. A hidden tab suspends it, so that nothing sounds in the
// background (the game runs no frame there to pause it), and the tab's return resumes it.
// Module.ricochetAudioContext is the context, for the mixer (which drops sounds asked for while it
// is not running, rather than play them late) and for tests.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (ctx) {
    Module['ricochetAudioContext'] = ctx;
    var unlocked = ctx.state === 'running';  // made after a gesture
    var gestures = ['touchend', 'mousedown', 'keydown'];
    function unlock() {
      unlocked = true;
      gestures.forEach(function (type) { window.removeEventListener(type, unlock, true); });
      if (!document.hidden && ctx.state === 'suspended') ctx.resume();
    }
    if (!unlocked) gestures.forEach(function (type) { window.addEventListener(type, unlock, true); });
    document.addEventListener('visibilitychange', function () {
      if (ctx.state === 'closed') return;  // the game has quit
      if (document.hidden) ctx.suspend();
      else if (unlocked) ctx.resume();
    });
  },
});
