// JavaScript functions the game's C++ calls (linked with emscripten's --js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio code calls these two from its inline JavaScript, which the linker does not
  // see; listing them here keeps them in the build. autoResumeAudioContext starts the audio
  // on the first touch, click or key, as browsers allow sound only after one.
  cubepaint_persist__deps: ['$autoResumeAudioContext', '$dynCall'],
  // A file in the data folder changed: copy the folder into the page's IndexedDB.
  cubepaint_persist: function () {
    Module.cubepaintPersist();
  },
  // The main-thread time of one frame, in milliseconds: kept while the page asks for it by
  // setting Module.cubepaintFrameTimes to an array.
  cubepaint_frame_time: function (milliseconds) {
    if (Array.isArray(Module.cubepaintFrameTimes)) {
      Module.cubepaintFrameTimes.push(milliseconds);
    }
  },
});
