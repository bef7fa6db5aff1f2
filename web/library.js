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
  // Offers `size` bytes to the player as a download named `name`.
  cubepaint_download: function (bytes, size, name, type) {
    try {
      var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: UTF8ToString(type) });
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      return 1;
    } catch (error) {
      console.warn('Cubepaint: the download was refused: ' + error);
      return 0;
    }
  },
  // Offers text to the clipboard; the browser may refuse later (no permission, no focus).
  cubepaint_copy_text: function (text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      return 0;
    }
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function (error) {
      console.warn('Cubepaint: the clipboard refused the text: ' + error);
    });
    return 1;
  },
  // The main-thread time of one frame, in milliseconds: kept while the page asks for it by
  // setting Module.cubepaintFrameTimes to an array.
  cubepaint_frame_time: function (milliseconds) {
    if (Array.isArray(Module.cubepaintFrameTimes)) {
      Module.cubepaintFrameTimes.push(milliseconds);
    }
  },
});
