// The page side of the web platform (platform/web/page.h): an emscripten JavaScript library.
// Functions that return to the browser before they answer use Asyncify.handleSleep.

mergeInto(LibraryManager.library, {
  $davirizePage__postset: 'davirizePage.start();',
  $davirizePage: {
    events: [],
    audio: null,
    music: null,
    musicSource: null,
    musicStart: 0,
    timers: [],
    ended: false,
    // When the visitor allowed sound (a click), and the silent clock's origin once the audio
    // output failed to start after it: performance.now() milliseconds, or null.
    soundAllowedAt: null,
    inShowFullscreen: false,
    playAskedAt: 0,
    silentSince: null,
    againUrl: null,
    // The viewer (?viewer): on once its bar shows; while paused the sound stands at musicHeld.
    // musicMovedTo is where the sound was last put, where a silent clock starts.
    viewerOn: false,
    musicPaused: false,
    musicHeld: 0,
    musicMuted: false,
    musicGain: null,
    musicMovedTo: 0,

    start: function() {
      const page = davirizePage;
      // Windows virtual-key codes are the browser's legacy key codes for every key the show reads.
      const WM_KEYDOWN = 0x100, WM_KEYUP = 0x101, WM_ACTIVATE = 0x6, WM_CLOSE = 0x10;
      window.addEventListener('keydown', (event) => {
        if (page.overlayOpen || page.keyForBarControl(event)) return;
        page.events.push([WM_KEYDOWN, event.keyCode & 0xFF, 0]);
        if (event.keyCode === 27) event.preventDefault();
        // The viewer's keys would scroll the page under the show.
        if (page.viewerOn && page.viewerKeys.includes(event.keyCode)) event.preventDefault();
      });
      window.addEventListener('keyup', (event) => {
        if (page.overlayOpen || page.keyForBarControl(event)) return;
        page.events.push([WM_KEYUP, event.keyCode & 0xFF, 0]);
      });
      // A hidden page is a minimised window: the high word of wParam says so.
      document.addEventListener('visibilitychange', () => {
        page.events.push([WM_ACTIVATE, document.hidden ? 0x10000 : 1, 0]);
      });
      window.addEventListener('pagehide', () => page.events.push([WM_CLOSE, 0, 0]));
      // A browser keeps Escape in fullscreen for itself: it leaves fullscreen and the page never
      // sees the key. Leaving the show's fullscreen is therefore the show's Escape, as on the
      // desktop, where Escape ends it.
      document.addEventListener('fullscreenchange', () => {
        if (document.fullscreenElement || !page.inShowFullscreen || page.ended) return;
        page.inShowFullscreen = false;
        const VK_ESCAPE = 0x1B;
        page.events.push([WM_KEYDOWN, VK_ESCAPE, 0], [WM_KEYUP, VK_ESCAPE, 0]);
      });
    },

    // The viewer's keys that a browser also acts on: Space, Left, Right, Home and End scroll,
    // F11 is its own fullscreen, / finds in the page.
    viewerKeys: [32, 37, 39, 36, 35, 122, 191],

    // A key the focused control of the viewer's bar answers itself: Space and Enter press a
    // button, the arrows and Home or End move the scrubber. The show does not see it.
    keyForBarControl: function(event) {
      const control = event.target;
      if (!davirizePage.viewerOn || !control.closest || !control.closest('#viewer-bar')) return false;
      if (control.tagName === 'BUTTON') return event.key === ' ' || event.key === 'Enter';
      return control.type === 'range' &&
             ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp',
              'PageDown'].includes(event.key);
    },

    // The page's audio output, made or resumed from a click, which browsers accept as the
    // permission to play sound.
    allowSound: function() {
      const page = davirizePage;
      if (!page.audio) {
        page.audio = new AudioContext({latencyHint: 'interactive'});
      }
      if (page.soundAllowedAt === null) page.soundAllowedAt = performance.now();
      if (page.audio.state === 'suspended') page.audio.resume();
    },

    // A machine without a working sound output may leave the audio clock stopped for ever after
    // the click (Firefox's resume() never settles there). The show then runs on a silent clock
    // from the page's timer, as the native program does on its silent device, and moves over
    // to the audio clock, at the same moment of the music, if the output starts after all.
    silentGraceMilliseconds: 1500,

    startMusicAt: function(offsetSeconds) {
      const page = davirizePage;
      if (page.musicSource) {
        try { page.musicSource.stop(); } catch (e) {}
      }
      const source = page.audio.createBufferSource();
      source.buffer = page.music;
      // Through a gain the viewer's mute turns to 0: the source plays on, in its place.
      if (!page.musicGain) {
        page.musicGain = page.audio.createGain();
        page.musicGain.connect(page.audio.destination);
      }
      page.musicGain.gain.value = page.musicMuted ? 0 : 1;
      source.connect(page.musicGain);
      // Scheduled a little ahead, so the start is exactly where the clock says it is.
      const start = page.audio.currentTime + 0.05;
      source.start(start, offsetSeconds);
      page.musicStart = start - offsetSeconds;
      page.musicSource = source;
    },

    // Seconds of the music heard now. The audio clock moves in the steps the output takes its
    // sound in (10 ms and more apart), which the tick, sampling it every 20 ms, does not mind; a
    // clock read at every frame (the viewer's, and smooth frames') is taken `betweenSteps`: from
    // the output's last timestamp, the sample it played then, and the time since, never past
    // what the audio clock has made.
    secondsHeard: function(betweenSteps) {
      const page = davirizePage;
      const now = performance.now();
      const running = page.audio.state === 'running';
      if (page.silentSince !== null) {
        const silentSeconds = (now - page.silentSince) / 1000;
        if (!running || silentSeconds >= page.music.duration) return silentSeconds;
        page.silentSince = null;
        page.startMusicAt(silentSeconds);
        console.log('davirize: the sound output started: the show follows the music again');
        return silentSeconds;
      }
      if (!running && page.soundAllowedAt !== null &&
          now - Math.max(page.soundAllowedAt, page.playAskedAt) > page.silentGraceMilliseconds) {
        // Nothing was heard: the silent clock starts where the sound was put.
        page.silentSince = now - page.musicMovedTo * 1000;
        if (window.showProblem) showProblem('no sound output: playing silent');
        return page.musicMovedTo;
      }
      const stamp = betweenSteps && running && page.audio.getOutputTimestamp
                    ? page.audio.getOutputTimestamp() : null;
      if (stamp && stamp.performanceTime > 0) {
        const playing = stamp.contextTime + (now - stamp.performanceTime) / 1000;
        return Math.min(playing, page.audio.currentTime) - page.musicStart;
      }
      const latency = (page.audio.outputLatency || 0);
      return page.audio.currentTime - page.musicStart - latency;
    },

    // The viewer's sound from `seconds` on: a new source there, or the silent clock set there when
    // nothing can be heard (no sound output, or no music at all).
    playMusicFrom: function(seconds) {
      const page = davirizePage;
      page.musicMovedTo = seconds;
      if (!page.music || page.silentSince !== null) {
        page.silentSince = performance.now() - seconds * 1000;
        return;
      }
      page.startMusicAt(seconds);
    },

    // The viewer's clock: where the sound stands while paused, else what is heard, or the silent
    // clock when there is no music at all.
    viewerSecondsHeard: function() {
      const page = davirizePage;
      if (page.musicPaused) return page.musicHeld;
      if (!page.music) return page.silentSince === null ? 0 : (performance.now() - page.silentSince) / 1000;
      if (!page.musicSource) return 0;
      return Math.max(0, Math.min(page.secondsHeard(true), page.music.duration));
    },

    // The schedule's part boundaries, in bytes of 16-bit stereo at 44.1 kHz (timeline/schedule.cpp),
    // marked on the viewer's scrubber.
    partStartPositions: [['part two', 0x001F82DC], ['part three', 0x003F1000]],
    musicBytesPerSecond: 176400,
    barIdleMilliseconds: 2500,

    // The bar's controls call the viewer; a pointer's click leaves the keys to the show again.
    wireViewerBar: function(lastTick, ticksPerSecond) {
      const page = davirizePage;
      const bar = document.getElementById('viewer-bar');
      const scrub = document.getElementById('viewer-scrub');
      const press = (id, action) => {
        const button = document.getElementById(id);
        button.addEventListener('click', (event) => {
          action();
          if (event.detail > 0) button.blur();
        });
      };
      press('viewer-play', () => Module['_davirizeViewerTogglePause']());
      press('viewer-back', () => Module['_davirizeViewerStep'](-1));
      press('viewer-forward', () => Module['_davirizeViewerStep'](1));
      press('viewer-shot', () => Module['_davirizeViewerScreenshot']());
      scrub.max = lastTick;
      scrub.addEventListener('input', () => Module['_davirizeViewerSeekToTick'](Number(scrub.value)));
      // While a finger or the pointer holds the thumb, the viewer's tick does not pull it back.
      scrub.addEventListener('pointerdown', () => { page.scrubbing = true; });
      const release = () => { page.scrubbing = false; };
      scrub.addEventListener('pointerup', release);
      scrub.addEventListener('pointercancel', release);
      scrub.addEventListener('change', release);
      const track = document.getElementById('viewer-track');
      // No destructuring in the loop's head: this emscripten's minifier drops it.
      for (const part of page.partStartPositions) {
        const name = part[0], position = part[1];
        const mark = document.createElement('span');
        mark.className = 'viewer-mark';
        const seconds = position / page.musicBytesPerSecond;
        // In whole hundredths, as the viewer tells the time.
        mark.title = name + ' from ' + (Math.floor(seconds * 100) / 100).toFixed(2) + ' s';
        mark.style.setProperty('--at', Math.min(1, seconds * ticksPerSecond / lastTick));
        track.appendChild(mark);
      }
      // Fullscreen: the bar shows over the picture while the pointer moves or a control has
      // the focus, and goes after a short idle.
      const wake = () => {
        bar.classList.remove('idle');
        clearTimeout(page.barIdleTimer);
        page.barIdleTimer = setTimeout(() => {
          if (!bar.matches(':hover') && !bar.contains(document.activeElement)) {
            bar.classList.add('idle');
          }
        }, page.barIdleMilliseconds);
      };
      const screen = document.getElementById('screen');
      screen.addEventListener('pointermove', wake);
      screen.addEventListener('pointerdown', wake);
      bar.addEventListener('focusin', wake);
      const followFullscreen = () => bar.classList.toggle('idle', document.fullscreenElement !== null);
      document.addEventListener('fullscreenchange', followFullscreen);
      followFullscreen();
    },

    // The show's context on the canvas, made while the start-up question is read: making it
    // takes the browser a good part of a second on a slow machine, and the show, asking for it
    // after the answer, is given this one. The attributes are exactly those wglCreateContext
    // (display.cpp) asks for, WebGL 2 first, so the context it gets is the one it would make.
    prepareShowContext: function() {
      const canvas = document.getElementById('canvas');
      const attributes = {alpha: false, depth: true, stencil: false, antialias: false,
                          premultipliedAlpha: false, preserveDrawingBuffer: false,
                          powerPreference: 'default', failIfMajorPerformanceCaveat: false};
      if (!canvas.getContext('webgl2', attributes)) canvas.getContext('webgl', attributes);
    },

    // Whether the browser gives the page a WebGL context at all: the show's own canvas answers
    // once it has one, else a test canvas, whose context is let go at once.
    hasWebGL: function() {
      if (typeof GL !== 'undefined' && GL.currentContext) return true;
      const probe = document.createElement('canvas');
      const webgl = probe.getContext('webgl2') || probe.getContext('webgl');
      if (!webgl) return false;
      const lose = webgl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    },

    // The inflation the page started when the archive arrived (site.js) of exactly these
    // stored bytes, taken once, or null.
    takeEarlyInflate: function(stored) {
      const early = window.davirizeEarlyInflates;
      const sameSize = early && early.get(stored.length);
      if (!sameSize) return null;
      for (let k = 0; k < sameSize.length; k++) {
        const candidate = sameSize[k].stored;
        let same = true;
        for (let i = 0; i < candidate.length && same; i++) same = candidate[i] === stored[i];
        if (same) return sameSize.splice(k, 1)[0].inflating;
      }
      return null;
    },

    // The show's start-up question, whose answers the page explains (page_set_start_question).
    startQuestion: null,

    // Tab and Shift+Tab go round the box's buttons and never leave the modal box.
    keepFocusIn: function(box) {
      if (box.dataset.focusKept) return;
      box.dataset.focusKept = 'yes';
      box.addEventListener('keydown', (event) => {
        if (event.key !== 'Tab') return;
        const buttons = Array.from(box.querySelectorAll('button'));
        if (buttons.length === 0) return;
        event.preventDefault();
        const at = buttons.indexOf(document.activeElement);
        const next = at < 0 ? 0 : (at + (event.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
        buttons[next].focus();
      });
      // Focus that goes elsewhere (a click beside the box) comes back to it.
      document.addEventListener('focusin', (event) => {
        if (!box.hidden && !box.contains(event.target)) {
          const first = box.querySelector('button');
          if (first) first.focus();
        }
      });
    },

    // A click anywhere starts the sound of a page that was answered in advance.
    offerSound: function() {
      const page = davirizePage;
      if (page.audio && page.audio.state === 'running') return;
      const button = document.getElementById('sound');
      if (!button) return;
      button.hidden = false;
      const settle = () => {
        button.hidden = true;
        window.removeEventListener('click', allow, true);
        page.audio.removeEventListener('statechange', runningByItself);
      };
      const allow = () => {
        page.allowSound();
        settle();
      };
      // Some browsers make the context suspended and run it a moment later without a click: the
      // offer goes as soon as the sound plays, however it came to.
      const runningByItself = () => {
        if (page.audio.state === 'running') settle();
      };
      window.addEventListener('click', allow, true);
      page.audio.addEventListener('statechange', runningByItself);
    },

    // The browser may take the canvas's WebGL context away (a GPU reset, too many contexts) and
    // gives it back only to a page that prevents the loss's default. Meanwhile the frames come to
    // nothing (fixed_function.cpp); on its return the layer makes its objects and textures again
    // and the show goes on where it is. A context that does not come back, or cannot be rebuilt,
    // is said on the page.
    contextRestoreMilliseconds: 4000,
    watchContext: function(canvas) {
      const page = davirizePage;
      if (page.contextWatched) return;
      page.contextWatched = true;
      canvas.addEventListener('webglcontextlost', (event) => {
        event.preventDefault();
        Module['davirizeContextLosses'] = (Module['davirizeContextLosses'] || 0) + 1;
        Module['_davirizeContextLost']();
        clearTimeout(page.contextRestoreTimer);
        page.contextRestoreTimer = setTimeout(() => page.contextGone('did not come back'),
                                              page.contextRestoreMilliseconds);
      });
      canvas.addEventListener('webglcontextrestored', () => {
        clearTimeout(page.contextRestoreTimer);
        if (!Module['_davirizeContextRestored']()) {
          page.contextGone('came back, but the picture could not be made on it again');
          return;
        }
        Module['davirizeContextRestores'] = (Module['davirizeContextRestores'] || 0) + 1;
        // The limits are the new context's.
        page.resizeBuffer();
      });
    },

    contextGone: function(why) {
      if (davirizePage.ended) return;
      const line = 'the browser took the picture\'s WebGL context away and it ' + why +
                   ': the music plays on; load the page again to see the show';
      console.log('davirize: ' + line);
      if (window.showProblem) showProblem(line);
    },

    // The drawing buffer covers the device pixels the picture takes: its CSS width times
    // devicePixelRatio, at the show's shape, never smaller than the show's own size and never
    // larger than the GL draws into. Where frames in play then come slower than the show's 20 ms
    // tick (a CPU renderer), the buffer steps down toward the show's size, and stays there. The
    // show hears of every new size as WM_SIZE, as a window resized on the desktop tells it.
    tickMilliseconds: 20,
    paceSamples: 30,
    bufferStepDown: 0.8,
    followCanvasSize: function(canvas, width, height) {
      const page = davirizePage;
      page.showSize = [width, height];
      if (page.canvasObserver) return;
      page.bufferScale = 1;
      page.framePace = [];
      page.canvasObserver = new ResizeObserver(() => page.resizeBuffer());
      page.canvasObserver.observe(canvas);
      // A new devicePixelRatio (the page zoomed, the window moved to another screen) need not
      // change the CSS size.
      const followRatio = () => {
        matchMedia('(resolution: ' + devicePixelRatio + 'dppx)')
            .addEventListener('change', () => { page.resizeBuffer(); followRatio(); }, {once: true});
      };
      followRatio();
    },

    // The largest side the context draws into; null before there is one.
    largestBufferSide: function() {
      const context = typeof GL !== 'undefined' && GL.currentContext;
      if (!context || context.GLctx.isContextLost()) return null;
      const gl = context.GLctx;
      const viewport = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
      return Math.min(gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), viewport[0], viewport[1]);
    },

    resizeBuffer: function() {
      const page = davirizePage;
      const canvas = document.getElementById('canvas');
      if (!page.showSize || page.ended) return;
      const showWidth = page.showSize[0], showHeight = page.showSize[1];
      // Whole pixels on both sides at the show's shape: widths in steps of showWidth / gcd.
      const gcd = (a, b) => b === 0 ? a : gcd(b, a % b);
      const step = showWidth / gcd(showWidth, showHeight);
      const cssWidth = canvas.getBoundingClientRect().width;
      if (cssWidth <= 0) return;
      let width = Math.floor(cssWidth * devicePixelRatio * page.bufferScale);
      const largest = page.largestBufferSide();
      if (largest !== null) width = Math.min(width, largest, Math.floor(largest * showWidth / showHeight));
      width = Math.max(showWidth, width - width % step);
      const height = width * showHeight / showWidth;
      if (canvas.width === width && canvas.height === height) return;
      canvas.width = width;
      canvas.height = height;
      page.framePace = [];
      const WM_SIZE = 0x5, SIZE_RESTORED = 0;
      page.events.push([WM_SIZE, SIZE_RESTORED, (height << 16) | width]);
      const sizes = Module['davirizeBufferSizes'] || (Module['davirizeBufferSizes'] = []);
      sizes.push([width, height]);
    },

    // One frame in play shown: once enough consecutive ones came slower than a tick, and the
    // buffer is larger than the show's size, a smaller buffer.
    noteFrameInPlay: function() {
      const page = davirizePage;
      const now = performance.now();
      const shown = Module['davirizeFramesShown'];
      if (page.lastInPlay && page.lastInPlay.shown === shown - 1 && !document.hidden) {
        page.framePace.push(now - page.lastInPlay.at);
      }
      page.lastInPlay = {at: now, shown: shown};
      if (!page.framePace || page.framePace.length < page.paceSamples) return;
      const sorted = page.framePace.slice().sort((a, b) => a - b);
      const median = sorted[sorted.length >> 1];
      page.framePace = [];
      const canvas = document.getElementById('canvas');
      if (median <= page.tickMilliseconds || canvas.width <= page.showSize[0]) return;
      page.bufferScale *= page.bufferStepDown;
      const before = canvas.width + ' x ' + canvas.height;
      page.resizeBuffer();
      console.log('davirize: frames took ' + median.toFixed(1) + ' ms at ' + before +
                  ': drawing at ' + canvas.width + ' x ' + canvas.height);
    },
  },

  page_read_options__deps: ['$davirizePage'],
  page_read_options: function(startAnswerPtr, viewerPtr, atSecondsPtr, atTextPtr, atTextSize,
                              ticksPerSecond, lastHeldTick) {
    const options = new URLSearchParams(location.search);
    // The viewer's bar spans the same ticks.
    davirizePage.lastHeldTick = lastHeldTick;
    davirizePage.ticksPerSecond = ticksPerSecond;
    // One line on the page; "Again" then opens the page without the options it names.
    // The line's pieces: the page's words, and {echo: text} for what the visitor wrote, shown cut
    // to a few dozen characters and isolated (<bdi>), so a long or right-to-left value neither
    // floods the page nor turns the line around; always as text, never as markup.
    const refuse = (pieces, badOptions) => {
      const message = document.getElementById('message');
      message.textContent = 'davirize: ';
      let whole = 'davirize: ';
      for (const piece of typeof pieces === 'string' ? [pieces] : pieces) {
        if (typeof piece === 'string') {
          message.appendChild(document.createTextNode(piece));
          whole += piece;
          continue;
        }
        const characters = Array.from(piece.echo);
        const echo = document.createElement('bdi');
        echo.textContent = characters.length > 40 ? characters.slice(0, 40).join('') + '…' : piece.echo;
        message.appendChild(echo);
        whole += piece.echo;
      }
      message.hidden = false;
      console.error(whole);
      for (const name of badOptions) options.delete(name);
      // Written out by hand: URLSearchParams would turn ?window into ?window=.
      const query = Array.from(options, ([name, value]) =>
          encodeURIComponent(name) + (value === '' ? '' : '=' + encodeURIComponent(value))).join('&');
      davirizePage.againUrl = location.pathname + (query ? '?' + query : '');
      return 0;
    };
    const IDYES = 6, IDNO = 7;
    if (options.has('window') && options.has('fullscreen')) {
      return refuse('?window and ?fullscreen answer the question both ways: choose one',
                    ['window', 'fullscreen']);
    }
    let answer = 0;
    if (options.has('window')) answer = IDNO;
    if (options.has('fullscreen')) answer = IDYES;
    {{{ makeSetValue('startAnswerPtr', 0, 'answer', 'i32') }}};
    const viewer = options.has('viewer') ? 1 : 0;
    {{{ makeSetValue('viewerPtr', 0, 'viewer', 'i8') }}};
    let at = -1;
    if (options.has('at')) {
      const text = options.get('at');
      at = /^[0-9]+(\.[0-9]+)?$/.test(text) ? Number(text) : NaN;
      if (!isFinite(at)) {
        return refuse(['?at= needs a number of seconds, like ?at=12.5, not "', {echo: text}, '"'],
                      ['at']);
      }
      if (Math.round(at * ticksPerSecond) > lastHeldTick) {
        return refuse(['?at=', {echo: text}, ' is past the show\'s end: its last moment is ?at=' +
                       (lastHeldTick / ticksPerSecond).toFixed(2)], ['at']);
      }
      stringToUTF8(text, atTextPtr, atTextSize);
    }
    {{{ makeSetValue('atSecondsPtr', 0, 'at', 'double') }}};
    if (at >= 0) {
      window.davirizeShowTime = true;
    }
    return 1;
  },

  page_ask__deps: ['$davirizePage'],
  page_ask: function(text, caption, type) {
    return Asyncify.handleSleep((wakeUp) => {
      const page = davirizePage;
      const IDOK = 1, IDYES = 6, IDNO = 7, MB_YESNO = 4;
      const box = document.getElementById('question');
      const dialog = document.getElementById('question-box');
      const captionText = UTF8ToString(caption), questionText = UTF8ToString(text);
      document.getElementById('question-caption').textContent = captionText;
      document.getElementById('question-text').textContent = questionText;
      // Named by its caption and described by its text, or named by its text when it has no
      // caption, so a screen reader says the question before the buttons.
      dialog.setAttribute('aria-labelledby', captionText ? 'question-caption' : 'question-text');
      dialog.setAttribute('aria-describedby', (captionText ? 'question-text ' : '') +
                                              'question-help question-note');
      // What the answers do, in the page's words, for the start-up question only: the show's
      // other yes-or-no box (no fullscreen: a window?) means something else by them.
      const help = document.getElementById('question-help');
      help.textContent = questionText === page.startQuestion
          ? 'Yes shows the show full screen; No shows it in a window.' : '';
      help.hidden = help.textContent === '';
      page.keepFocusIn(box);
      const buttons = document.getElementById('question-buttons');
      buttons.textContent = '';
      const answers = (type & 0xF) === MB_YESNO ? [['Yes', IDYES], ['No', IDNO]] : [['OK', IDOK]];
      for (let k = 0; k < answers.length; k++) {
        const label = answers[k][0], answer = answers[k][1];
        const button = document.createElement('button');
        button.textContent = label;
        button.dataset.answer = label.toLowerCase();
        button.addEventListener('click', () => {
          box.hidden = true;
          page.overlayOpen = false;
          page.allowSound();
          // Still inside the click: a fullscreen request that follows is allowed.
          wakeUp(answer);
        });
        buttons.appendChild(button);
      }
      // The page's own word under the show's box: on the white flashes with the start-up question
      // (the only one with two answers), and why the show failed where the browser gives no
      // WebGL, which the show's own "#4" cannot say.
      // The WebGL check opens a context, which takes a second or more on a slow machine: only a
      // box that may need the line pays for it, never the start-up question.
      const note = document.getElementById('question-note');
      note.textContent = (type & 0xF) === MB_YESNO ? 'The show has full-screen white flashes.'
                       : !page.hasWebGL() ? 'This browser gives the page no WebGL, which the show draws with.'
                       : '';
      note.hidden = note.textContent === '';
      page.overlayOpen = true;
      box.hidden = false;
      buttons.firstChild.focus();
      if ((type & 0xF) === MB_YESNO) {
        // Once the question is on the screen.
        requestAnimationFrame(() => setTimeout(() => page.prepareShowContext(), 0));
      }
    });
  },

  page_set_fullscreen__deps: ['$davirizePage'],
  page_set_fullscreen: function(fullscreen) {
    return Asyncify.handleSleep((wakeUp) => {
      if (!fullscreen) {
        davirizePage.inShowFullscreen = false;
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        wakeUp(1);
        return;
      }
      const frame = document.getElementById('screen');
      if (!frame.requestFullscreen) {
        wakeUp(0);
        return;
      }
      frame.requestFullscreen({navigationUI: 'hide'}).then(() => {
        davirizePage.inShowFullscreen = true;
        wakeUp(1);
      }, () => wakeUp(0));
    });
  },

  // The viewer's F: the show's frame goes fullscreen, or back; leaving it (Escape, or F again)
  // only goes back to the page, where leaving the show's own fullscreen ends the show.
  page_viewer_toggle_fullscreen__deps: ['$davirizePage'],
  page_viewer_toggle_fullscreen: function() {
    const frame = document.getElementById('screen');
    if (davirizePage.inShowFullscreen || !frame.requestFullscreen) return false;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      frame.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
    }
    return true;
  },

  page_show_cursor: function(show) {
    document.getElementById('canvas').style.cursor = show ? '' : 'none';
  },

  page_show_canvas__deps: ['$davirizePage'],
  page_show_canvas: function(title, width, height) {
    return Asyncify.handleSleep((wakeUp) => {
      const canvas = document.getElementById('canvas');
      canvas.width = width;
      canvas.height = height;
      document.title = UTF8ToString(title);
      document.getElementById('screen').hidden = false;
      davirizePage.watchContext(canvas);
      davirizePage.followCanvasSize(canvas, width, height);
      // The show reads its data files next: the page fetched them meanwhile (site.js), and
      // shows what is still on the way over the empty picture.
      if (window.davirizeWhenDataReady) davirizeWhenDataReady(() => wakeUp());
      else wakeUp();
    });
  },

  page_smooth_asked: function() {
    return new URLSearchParams(location.search).has('smooth') ? 1 : 0;
  },

  page_set_start_question__deps: ['$davirizePage'],
  page_set_start_question: function(text) {
    davirizePage.startQuestion = UTF8ToString(text);
  },

  page_hide_canvas: function() {
    document.getElementById('screen').hidden = true;
  },

  page_next_event__deps: ['$davirizePage'],
  page_next_event: function(messagePtr, wParamPtr, lParamPtr) {
    const event = davirizePage.events.shift();
    if (!event) return 0;
    {{{ makeSetValue('messagePtr', 0, 'event[0]', 'i32') }}};
    {{{ makeSetValue('wParamPtr', 0, 'event[1]', 'i32') }}};
    {{{ makeSetValue('lParamPtr', 0, 'event[2]', 'i32') }}};
    return 1;
  },

  // A hidden page has no animation frames: the wait ends when the page goes hidden, and a frame
  // drawn while it is hidden waits as long as an idle look does (messages.cpp), so that the loop
  // goes on to hear that it is minimised, and then spins without drawing.
  page_wait_frame: function() {
    return Asyncify.handleSleep((wakeUp) => {
      const hiddenIdleMilliseconds = 20;
      if (document.hidden) {
        setTimeout(() => wakeUp(0), hiddenIdleMilliseconds);
        return;
      }
      let waiting = true;
      const wake = (shown) => {
        if (!waiting) return;
        waiting = false;
        document.removeEventListener('visibilitychange', wakeWhenHidden);
        wakeUp(shown);
      };
      const wakeWhenHidden = () => {
        if (document.hidden) wake(0);
      };
      document.addEventListener('visibilitychange', wakeWhenHidden);
      requestAnimationFrame(() => wake(1));
    });
  },

  page_idle: function(milliseconds) {
    return Asyncify.handleSleep((wakeUp) => {
      if (milliseconds > 0) {
        setTimeout(wakeUp, milliseconds);
        return;
      }
      // Passes that yield at once (show time before the held moment), counted for bench/web/.
      const passes = Module['davirizeQuickPasses'] || (Module['davirizeQuickPasses'] = {count: 0});
      if (passes.count === 0) passes.first = performance.now();
      passes.last = performance.now();
      passes.count += 1;
      // A message to ourselves runs after what waits, without the clamp nested timeouts get.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => wakeUp();
      channel.port2.postMessage(0);
    });
  },

  page_hidden: function() {
    return document.hidden ? 1 : 0;
  },

  page_start_timer__deps: ['$davirizePage'],
  page_start_timer: function(timerIndex, periodMs) {
    const page = davirizePage;
    const start = performance.now();
    let due = 1;
    const fire = () => {
      if (page.ended) return;
      const now = performance.now();
      while (!page.ended && start + due * periodMs <= now) {
        Module['_webTimerFire'](timerIndex);
        due += 1;
      }
      page.timers[timerIndex] = setTimeout(fire, Math.max(0, start + due * periodMs - performance.now()));
    };
    page.timers[timerIndex] = setTimeout(fire, periodMs);
  },

  page_decode_music__deps: ['$davirizePage', 'malloc'],
  page_decode_music: function(bytesPtr, size, frameCountPtr) {
    return Asyncify.handleSleep((wakeUp) => {
      const page = davirizePage;
      const bytes = HEAPU8.slice(bytesPtr, bytesPtr + size).buffer;
      const rate = 44100;
      // Decoded at the music's own rate whatever rate the output runs at; the page has usually
      // decoded the file it fetched already, while the question was asked.
      const early = window.davirizeMusicDecoded;
      const decoding = early && early.size === size ? early.decoding
                     : new OfflineAudioContext(2, 1, rate).decodeAudioData(bytes);
      decoding.then((decoded) => {
        page.music = decoded;
        const frames = decoded.length;
        const left = decoded.getChannelData(0);
        const right = decoded.numberOfChannels > 1 ? decoded.getChannelData(1) : left;
        const samples = _malloc(frames * 4);
        if (!samples) {
          err('muzak.mp3: cannot play the music: out of memory');
          wakeUp(0);
          return;
        }
        const out = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2);
        const toShort = (x) => Math.max(-32768, Math.min(32767, Math.round(x * 32768)));
        for (let frame = 0; frame < frames; frame++) {
          out[2 * frame] = toShort(left[frame]);
          out[2 * frame + 1] = toShort(right[frame]);
        }
        {{{ makeSetValue('frameCountPtr', 0, 'frames', 'i32') }}};
        wakeUp(samples);
      }, (error) => {
        err('muzak.mp3: cannot play the music: ' + error);
        wakeUp(0);
      });
    });
  },

  page_inflate__deps: ['$davirizePage'],
  page_inflate: function(input, size, output, capacity, producedPtr) {
    return Asyncify.handleSleep((wakeUp) => {
      const Z_OK = 0, Z_DATA_ERROR = -3, Z_BUF_ERROR = -5;
      const stored = HEAPU8.subarray(input, input + size);
      const early = davirizePage.takeEarlyInflate(stored);
      const inflating = early ||
          new Response(new Blob([stored.slice()]).stream()
              .pipeThrough(new DecompressionStream('deflate'))).arrayBuffer();
      inflating.then((inflated) => {
        const bytes = new Uint8Array(inflated);
        const fits = bytes.length <= capacity;
        const written = fits ? bytes.length : capacity;
        HEAPU8.set(bytes.subarray(0, written), output);
        {{{ makeSetValue('producedPtr', 0, 'written', 'i32') }}};
        wakeUp(fits ? Z_OK : Z_BUF_ERROR);
      }, () => {
        {{{ makeSetValue('producedPtr', 0, '0', 'i32') }}};
        wakeUp(Z_DATA_ERROR);
      });
    });
  },

  page_deflate: function(input, size, output, capacity, producedPtr) {
    return Asyncify.handleSleep((wakeUp) => {
      const Z_OK = 0, Z_MEM_ERROR = -4, Z_BUF_ERROR = -5;
      new Response(new Blob([HEAPU8.slice(input, input + size)]).stream()
          .pipeThrough(new CompressionStream('deflate'))).arrayBuffer().then((deflated) => {
        const bytes = new Uint8Array(deflated);
        const fits = bytes.length <= capacity;
        const written = fits ? bytes.length : 0;
        if (fits) HEAPU8.set(bytes, output);
        {{{ makeSetValue('producedPtr', 0, 'written', 'i32') }}};
        wakeUp(fits ? Z_OK : Z_BUF_ERROR);
      }, () => {
        {{{ makeSetValue('producedPtr', 0, '0', 'i32') }}};
        wakeUp(Z_MEM_ERROR);
      });
    });
  },

  page_play_music__deps: ['$davirizePage'],
  page_play_music: function() {
    const page = davirizePage;
    if (!page.music) return;
    if (!page.audio) page.audio = new AudioContext({latencyHint: 'interactive'});
    page.startMusicAt(0);
    page.playAskedAt = performance.now();
    if (page.audio.state !== 'running') page.offerSound();
  },

  page_music_seconds_heard__deps: ['$davirizePage'],
  page_music_seconds_heard: function() {
    const page = davirizePage;
    if (!page.musicSource) return 0;
    return Math.max(0, Math.min(page.secondsHeard(), page.music.duration));
  },

  page_announce_hold: function(atText) {
    document.title = 'davirize at ' + UTF8ToString(atText);
  },

  page_frame_shown: function() {
    const frames = Module['davirizeFrames'] || (Module['davirizeFrames'] = []);
    frames.push(performance.now());
    if (frames.length > 4000) frames.splice(0, 2000);
    Module['davirizeFramesShown'] = (Module['davirizeFramesShown'] || 0) + 1;
  },

  page_frame_in_play__deps: ['$davirizePage'],
  page_frame_in_play: function() {
    davirizePage.noteFrameInPlay();
  },

  page_end__deps: ['$davirizePage'],
  page_end: function(exitCode) {
    const page = davirizePage;
    page.ended = true;
    for (const timer of page.timers) clearTimeout(timer);
    if (page.musicSource) {
      try { page.musicSource.stop(); } catch (e) {}
    }
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.getElementById('screen').hidden = true;
    // Nothing plays any more: no offer to hear it (Firefox never runs the audio by itself).
    document.getElementById('sound').hidden = true;
    const ended = document.getElementById('ended');
    if (page.againUrl) ended.querySelector('a').href = page.againUrl;
    ended.hidden = false;
    Module['davirizeExitCode'] = exitCode;
  },

  page_viewer_status__deps: ['$davirizePage'],
  page_viewer_status: function(tick, paused, text) {
    const page = davirizePage;
    if (!page.viewerOn) {
      page.viewerOn = true;
      // Without music the viewer's clock is the silent one from the start.
      if (!page.music) page.silentSince = performance.now();
      page.wireViewerBar(page.lastHeldTick, page.ticksPerSecond);
      document.getElementById('screen').classList.add('with-bar');
      document.getElementById('viewer-bar').hidden = false;
      if (window.fitWindow) fitWindow();
    }
    const status = UTF8ToString(text);
    document.getElementById('viewer-time').textContent = status;
    const play = document.getElementById('viewer-play');
    play.textContent = paused ? '\u25B6' : '\u275A\u275A';
    play.setAttribute('aria-label', paused ? 'Play' : 'Pause');
    const scrub = document.getElementById('viewer-scrub');
    if (!page.scrubbing) scrub.value = tick;
    scrub.setAttribute('aria-valuetext', status);
  },

  page_music_move_to__deps: ['$davirizePage'],
  page_music_move_to: function(seconds) {
    const page = davirizePage;
    page.musicMovedTo = seconds;
    if (page.musicPaused) {
      page.musicHeld = seconds;
      return;
    }
    page.playMusicFrom(seconds);
  },

  page_music_pause__deps: ['$davirizePage'],
  page_music_pause: function(paused) {
    const page = davirizePage;
    if (!!paused === page.musicPaused) return;
    if (paused) {
      page.musicHeld = page.viewerSecondsHeard();
      page.musicPaused = true;
      if (page.musicSource) {
        try { page.musicSource.stop(); } catch (e) {}
      }
      return;
    }
    page.musicPaused = false;
    page.playMusicFrom(page.musicHeld);
  },

  page_music_mute__deps: ['$davirizePage'],
  page_music_mute: function(muted) {
    const page = davirizePage;
    page.musicMuted = !!muted;
    if (page.musicGain) page.musicGain.gain.value = page.musicMuted ? 0 : 1;
  },

  page_viewer_seconds_heard__deps: ['$davirizePage'],
  page_viewer_seconds_heard: function() {
    return davirizePage.viewerSecondsHeard();
  },

  page_download: function(bytes, size, name) {
    const fileName = UTF8ToString(name);
    const type = fileName.endsWith('.png') ? 'image/png' : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The browser has read the file long before this.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  },
});
