// The page's start (index.html): what it cannot run without, the window's size, the data files'
// fetches and the program's start. A file of the site, not an inline script, so that a strict
// Content-Security-Policy (script-src 'self') runs it.

// What the page cannot run without, said on the page instead of a "davirize…" that never ends.
var missingNeed = location.protocol === 'file:'
    ? 'This page was opened from a file, and browsers do not let it read the program beside ' +
      'it. Serve its folder over http, for example with ' +
      'python3 -m http.server --directory build/web/site, and open http://127.0.0.1:8000/.'
    : typeof WebAssembly !== 'object'
    ? 'This browser has no WebAssembly, which the show runs on. Open the page in a browser ' +
      'that has it (any current Firefox, Chromium or Safari).'
    : '';
if (missingNeed) document.getElementById('message').textContent = missingNeed;

// The picture's size in whole pixels, in the window and fullscreen: a width divisible by 4
// gives a whole height at 4:3. The viewer's bar takes its height from the window's picture.
function fitWindow() {
  const largest = Math.min(Math.floor(innerWidth), Math.floor(innerHeight * 4 / 3));
  const bar = document.getElementById('viewer-bar');
  const barHeight = bar.hidden || document.fullscreenElement ? 0 : bar.offsetHeight;
  const windowed = Math.min(640, largest, Math.floor((innerHeight - barHeight) * 4 / 3));
  const style = document.documentElement.style;
  style.setProperty('--window-width', (windowed - windowed % 4) + 'px');
  style.setProperty('--fullscreen-width', (largest - largest % 4) + 'px');
}
addEventListener('resize', fitWindow);
document.addEventListener('fullscreenchange', fitWindow);
fitWindow();

// A page the browser brings back from its back-forward cache is a show that has ended (leaving
// the page closes its window): it starts again, as a fresh visit.
addEventListener('pageshow', (event) => {
  if (event.persisted) location.reload();
});

function showProblem(line) {
  const problems = document.getElementById('problems');
  const item = document.createElement('div');
  item.textContent = line;
  problems.appendChild(item);
  problems.hidden = false;
}

// The two data files go into the program's working folder, as they lie beside the program on
// the desktop. The program does not wait for them: it asks its question at once, and the show's
// first look at the files (when it opens its window, page_show_canvas) waits for them, with
// their progress on the page. The music is decoded and the archive inflated while the question
// is asked, so the answer does not wait for them.
var dataFiles = ['davirize.avfs', 'muzak.mp3'];
var dataFetched = {};
// Bytes arrived and announced (Content-Length, 0 while unknown) of each file.
var dataProgress = {};
var dataWritten = null;

// The file's bytes, read as they arrive so the page can count them.
function fetchDataFile(name) {
  dataProgress[name] = {loaded: 0, total: 0, done: false};
  const progress = dataProgress[name];
  return fetch(name).then((response) => {
    if (!response.ok) {
      throw new Error('the server answered ' + response.status + ' ' + response.statusText);
    }
    progress.total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    const reader = response.body.getReader();
    const chunks = [];
    const readOn = () => reader.read().then((chunk) => {
      if (chunk.done) {
        const bytes = new Uint8Array(progress.loaded);
        let at = 0;
        for (const piece of chunks) {
          bytes.set(piece, at);
          at += piece.length;
        }
        return bytes.buffer;
      }
      chunks.push(chunk.value);
      progress.loaded += chunk.value.length;
      showLoading();
      return readOn();
    });
    return readOn();
  }).finally(() => {
    progress.done = true;
    showLoading();
  });
}

// The loading line, while the show waits for its data: bytes arrived of the total.
function showLoading() {
  const loading = document.getElementById('loading');
  if (!loading || !window.davirizeWaitingForData) return;
  let loaded = 0, total = 0, pending = false;
  for (const name of dataFiles) {
    const progress = dataProgress[name];
    if (!progress) continue;
    loaded += progress.loaded;
    total += Math.max(progress.total, progress.loaded);
    pending = pending || !progress.done;
  }
  loading.hidden = !pending;
  const megabytes = (bytes) => (bytes / 1e6).toFixed(2);
  document.getElementById('loading-text').textContent = total > 0
      ? 'Loading the show: ' + megabytes(loaded) + ' of ' + megabytes(total) + ' MB'
      : 'Loading the show: ' + megabytes(loaded) + ' MB';
  const bar = document.getElementById('loading-bar');
  if (total > 0) {
    bar.max = total;
    bar.value = loaded;
  } else {
    bar.removeAttribute('value');
  }
}

// Calls `then` once both data files are in the working folder or have failed (page.js).
window.davirizeWhenDataReady = function(then) {
  if (!dataWritten) {
    then();
    return;
  }
  window.davirizeWaitingForData = true;
  showLoading();
  dataWritten.then(() => {
    window.davirizeWaitingForData = false;
    document.getElementById('loading').hidden = true;
    then();
  });
};

// The fetches start once the program runs: on a slow line they would otherwise share it with the
// program and hold up the question, and they finish no later for starting first.
function fetchData() {
  for (const name of dataFiles) dataFetched[name] = fetchDataFile(name);
  dataFetched['muzak.mp3'].then((bytes) => {
    if (bytes.byteLength === 0) return;
    window.davirizeMusicDecoded = {
      size: bytes.byteLength,
      decoding: new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes.slice(0)),
    };
    // A failure is the program's to report when it asks for the music.
    window.davirizeMusicDecoded.decoding.catch(() => {});
  }, () => {});
  dataFetched['davirize.avfs'].then(inflateArchiveEarly, () => {});
}

// The archive's entries are inflated while the question is asked, all at once, so the loader
// after the answer finds them ready instead of waiting on each in turn. This is a cache only:
// the program still reads the archive itself (docs/archive-format.md), and its uncompress
// (page.js) takes an early result only for stored bytes identical to its own. The walk stops
// at the first entry that does not fit the file.
window.davirizeEarlyInflates = new Map();
function inflateArchiveEarly(buffer) {
  const view = new DataView(buffer);
  const entriesAt = 29, nameSize = 128, entryHeaderSize = 136;
  if (buffer.byteLength < entriesAt) return;
  const count = view.getInt32(25, true);
  let at = entriesAt;
  for (let k = 0; k < count && at + entryHeaderSize <= buffer.byteLength; k++) {
    const storedSize = view.getUint32(at + nameSize, true);
    const dataAt = at + entryHeaderSize;
    if (storedSize > buffer.byteLength - dataAt) return;
    const stored = new Uint8Array(buffer, dataAt, storedSize);
    const inflating = new Response(new Blob([stored]).stream()
        .pipeThrough(new DecompressionStream('deflate'))).arrayBuffer();
    // A broken entry is the program's to report when it reads it.
    inflating.catch(() => {});
    const sameSize = davirizeEarlyInflates.get(storedSize) || [];
    sameSize.push({stored, inflating});
    davirizeEarlyInflates.set(storedSize, sameSize);
    at = dataAt + storedSize;
  }
}

var Module = {
  canvas: document.getElementById('canvas'),
  onRuntimeInitialized: function() {
    document.getElementById('message').hidden = true;
    fetchData();
    // Written as each arrives; the program runs meanwhile.
    dataWritten = Promise.all(dataFiles.map((name) => dataFetched[name].then((bytes) => {
      if (bytes.byteLength === 0) showProblem(name + ': the file is empty');
      FS.writeFile(name, new Uint8Array(bytes));
    }).catch((error) => {
      // The show runs on without the file, as on the desktop; the page says why.
      showProblem(name + ': cannot load it: ' + error.message);
    })));
  },
  print: function(text) { console.log(text); },
  // The program's error lines (a file it cannot decode, music it cannot play) show on the page.
  printErr: function(text) {
    console.error(text);
    showProblem(text);
  },
};

if (!missingNeed) {
  const program = document.createElement('script');
  program.async = true;
  program.src = 'davirize.js';
  document.body.appendChild(program);
}
