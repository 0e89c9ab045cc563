// One browser check (tests/web/check), against the probe's page folder served at the address
// given: golden frames under ?window&at= for one part, or the start question, the music's real
// time and the end, or fullscreen and Escape. Prints what it saw; exits 0 when everything held,
// 1 when something did not, 2 on bad arguments.
//
//   node browser_test.mjs CHECK http://127.0.0.1:PORT/ GOLDEN_DIR GOLDEN_TEST_SOURCE PROFILE_DIR [ENGINE]
//
// ENGINE is chromium (headless, the default) or firefox (Firefox ESR over WebDriver BiDi, a visible
// window on the X display in DISPLAY).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {launchChromium, openPage, sleep} from './chromium.mjs';
import {launchFirefox} from './firefox.mjs';
import {framesUntil, inPartOne, median, pairsWithin, recordFrames} from './presented_frames.mjs';

const [checkName, baseUrl, goldenDir, goldenSource, profileDir, engine = 'chromium'] =
    process.argv.slice(2);
const launchers = {chromium: launchChromium, firefox: launchFirefox};

// The schedule's positions, in seconds of 16-bit stereo at 44.1 kHz.
const bytesPerSecond = 176400;
const partTwoStartSeconds = 0x001F82DC / bytesPerSecond;
const showEndSeconds = 0x00470000 / bytesPerSecond;
// The tick samples the position every 20 ms; the page's timer runs between frames.
const partTwoSwitchAllowance = 0.060;

// Golden frames: the tolerance of tests/golden/golden_test.cpp (a pixel differs when a channel is
// more than 10 away; at most 0.3 % may differ), with one widening for the browser's rasteriser.
// The far end of the tunnel shows its 512 x 512 wall texture minified many times over without
// mipmaps, so each pixel there is one texel picked by the sampler; SwiftShader and llvmpipe pick
// a neighbouring texel of a high-contrast streak often enough to make 2 to 4 % of the pixels of
// parts one and two differ. A pixel of the page's frame therefore also passes when it is within
// the tolerance of the golden pixel at its place or of one of that pixel's eight neighbours: a
// texel or edge one pixel off passes. Measured on these machines, 0.9 to 1.4 % of the pixels of
// the tunnel frames still differ from their whole neighbourhood (all of them in the far end of
// the tunnel); with the neighbourhood rule up to 2 % may, which still fails any missing or
// misplaced slide, star burst, level quad or fade.
const channelTolerance = 10;
const differingShareAllowed = 0.003;
const neighbourhoodShareAllowed = 0.02;

let failed = false;
function ok(what) {
  console.log('holds: ' + what);
}
function fail(what) {
  console.log('FAILED: ' + what);
  failed = true;
}
function check(condition, what, detail) {
  if (condition) ok(what);
  else fail(what + (detail ? ' (' + detail + ')' : ''));
}

// The moments of the golden frames, read from the golden test itself so both use one table.
function goldenMoments() {
  const source = fs.readFileSync(goldenSource, 'utf8');
  const row = /\{"(\w+)",\s*(\d+),\s*(\d+),\s*([\d.]+)f,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}/g;
  const moments = [];
  for (let match; (match = row.exec(source));) {
    moments.push({name: match[1], part: +match[2], slide: +match[3], animTime: +match[4],
                  left: +match[5], right: +match[6], fade: +match[7], starUpdates: +match[8]});
  }
  if (moments.length === 0) throw new Error('no golden moments found in ' + goldenSource);
  return moments;
}

async function problemsCheck(problems, what) {
  check(problems.length === 0, what + ': no console errors', problems.join('; '));
  problems.length = 0;
}

// Compares two PNG images (data URLs) in the browser, pixel by pixel on R, G and B.
// With `fit`, the actual image is first scaled to the golden's size (a picture drawn at a dense
// screen's device pixels against a 640 x 480 frame).
async function compareImages(comparePage, actualPng, goldenPng, fit = false) {
  return comparePage.evaluate(async (actual, golden, tolerance, fit) => {
    const pixels = async (url, size) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const width = size ? size.width : image.width, height = size ? size.height : image.height;
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(image, 0, 0, width, height);
      return context.getImageData(0, 0, width, height);
    };
    const g = await pixels(golden);
    const a = await pixels(actual, fit ? g : null);
    if (a.width !== g.width || a.height !== g.height) {
      return {sizeMismatch: `${a.width}x${a.height} against ${g.width}x${g.height}`};
    }
    const width = a.width, height = a.height;
    const distance = (k, j) => Math.max(Math.abs(a.data[k] - g.data[j]),
                                        Math.abs(a.data[k + 1] - g.data[j + 1]),
                                        Math.abs(a.data[k + 2] - g.data[j + 2]));
    let differing = 0, differingFromNeighbourhood = 0, worst = 0, squares = 0;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const k = 4 * (y * width + x);
        for (let c = 0; c < 3; c++) squares += ((a.data[k + c] - g.data[k + c]) / 255) ** 2;
        const own = distance(k, k);
        worst = Math.max(worst, own);
        if (own <= tolerance) continue;
        differing++;
        let nearest = own;
        for (let dy = -1; dy <= 1; dy++) {
          for (let dx = -1; dx <= 1; dx++) {
            const nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            nearest = Math.min(nearest, distance(k, 4 * (ny * width + nx)));
          }
        }
        if (nearest > tolerance) differingFromNeighbourhood++;
      }
    }
    return {differing, worst, share: differing / (width * height),
            neighbourhoodShare: differingFromNeighbourhood / (width * height),
            rootMeanSquare: Math.sqrt(squares / (3 * width * height))};
  }, actualPng, goldenPng, channelTolerance, fit);
}

async function waitForFrames(page, count) {
  const start = await page.evaluate(() => Module.davirizeFramesShown || 0);
  await page.waitForFunction((target) => (Module.davirizeFramesShown || 0) >= target,
                             {timeout: 30000}, start + count);
}

// The WebGL work of one frame of a moment, drawn to the end: draw calls, buffer uploads, bytes
// uploaded and state changes (tests/web/page_probe.cpp).
async function webglWorkOfFrame(page, m) {
  return page.evaluate((m) => {
    const counts = Module._malloc(16);
    const milliseconds = Module._malloc(8);
    const read = () => {
      Module._davirizeWebGLWork(counts);
      return Array.from(new Uint32Array(Module.HEAPU32.buffer, counts, 4));
    };
    const before = read();
    Module._davirizeTimeFrames(m.part, m.slide, m.animTime, m.left, m.right, m.fade,
                               m.starUpdates, 1, milliseconds);
    return read().map((value, k) => (value - before[k]) >>> 0);
  }, m);
}

// One held page per part: ?at= brings the show there on show time, then each golden moment of
// that part is set as the golden test sets it and drawn by the page.
async function goldenFrames(browser, problems, outputDir, hold) {
  const moments = goldenMoments();
  const comparePage = await browser.newPage();
  const page = await openPage(browser, problems);
  await page.goto(baseUrl + '?window&at=' + hold.at);
  await page.waitForFunction((title) => document.title === title, {timeout: 180000},
                             'davirize at ' + hold.at);
  const part = await page.evaluate(() => Module._davirizeCurrentPart());
  check(part === hold.part, `?window&at=${hold.at} holds the show in ${hold.label}`,
        'part ' + part);
  const canvas = await page.$('#canvas');
  for (const moment of moments.filter((m) => m.part === hold.part)) {
    await page.evaluate((m) => Module._davirizeShowMoment(m.part, m.slide, m.animTime, m.left,
                                                          m.right, m.fade, m.starUpdates),
                        moment);
    await waitForFrames(page, 2);
    const shot = await canvas.screenshot({type: 'png'});
    const golden = fs.readFileSync(path.join(goldenDir, moment.name + '.png'));
    const result = await compareImages(comparePage, 'data:image/png;base64,' + shot.toString('base64'),
                                       'data:image/png;base64,' + golden.toString('base64'));
    const shotPath = path.join(outputDir, moment.name + '-web.png');
    fs.writeFileSync(shotPath, shot);
    const detail = result.sizeMismatch ||
        `${result.differing} pixels (${(result.share * 100).toFixed(3)} %) differ by more than ` +
        `${channelTolerance}, worst ${result.worst}; ` +
        `${(result.neighbourhoodShare * 100).toFixed(3)} % differ from their whole 3 x 3 ` +
        `neighbourhood of the golden`;
    console.log(`  ${moment.name}: ${detail}`);
    const matches = !result.sizeMismatch && (result.share <= differingShareAllowed ||
                                             result.neighbourhoodShare <= neighbourhoodShareAllowed);
    check(matches,
          `golden frame ${moment.name} in the browser`, detail + '; the page drew ' + shotPath);
  }
  // The stars are two hundred primitives under as many matrices; the fixed-function layer gives
  // WebGL the whole frame in one upload and a draw per change of state, a dozen at most.
  for (const moment of moments.filter((m) => m.part === hold.part && m.starUpdates > 0)) {
    const [draws, uploads] = await webglWorkOfFrame(page, moment);
    check(draws > 0 && draws <= 12 && uploads === 1,
          `${moment.name} reaches WebGL in one upload and at most 12 draws`,
          `${draws} draws, ${uploads} uploads`);
  }
  await page.close();
  await problemsCheck(problems, `?window&at=${hold.at}`);
  await comparePage.close();
}

async function realTime(browser, problems) {
  const page = await openPage(browser, problems);
  await page.goto(baseUrl);
  await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
  const question = await page.$eval('#question-text', (element) => element.textContent);
  check(question === 'Masz monitor?', 'the page asks "Masz monitor?"', question);
  check(await page.$('#screen[hidden]') !== null, 'nothing is drawn before the answer');

  // Samples what the tick leaves, as often as the page lets a timer run.
  await page.evaluate(() => {
    window.watch = {levelInPartOne: 0, switchHeardAt: null, framesAtStart: 0};
    window.watchTimer = setInterval(() => {
      if (typeof Module._davirizeCurrentPart !== 'function') return;
      const part = Module._davirizeCurrentPart();
      if (part === 1 && Module._davirizeMusicSeconds() > 0.5) {
        window.watch.levelInPartOne = Math.max(window.watch.levelInPartOne, Module._davirizeLevelWord());
      }
      if (part >= 2 && window.watch.switchHeardAt === null) {
        window.watch.switchHeardAt = Module._davirizeMusicSeconds();
      }
    }, 1);
  });
  await page.click('#question-buttons button[data-answer="no"]');
  await page.waitForFunction(() => (Module.davirizeFramesShown || 0) >= 3, {timeout: 60000});
  ok('answering No starts the show in a 640 x 480 canvas');
  const size = await page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
  check(size.join() === '640,480,640,480', 'the window is a 640 x 480 canvas', size.join());

  await page.waitForFunction(() => Module.davirizeExitCode !== undefined,
                             {timeout: (showEndSeconds + 60) * 1000, polling: 200});
  const watch = await page.evaluate(() => window.watch);
  const exitCode = await page.evaluate(() => Module.davirizeExitCode);
  check(watch.levelInPartOne > 0, 'the music plays: the level is non-zero in part one',
        'level word ' + watch.levelInPartOne);
  const lag = watch.switchHeardAt === null ? null : watch.switchHeardAt - partTwoStartSeconds;
  check(lag !== null && lag >= 0 && lag <= partTwoSwitchAllowance,
        'part two begins within 60 ms of its music position',
        lag === null ? 'never switched' : `${(lag * 1000).toFixed(1)} ms after`);
  if (lag !== null) console.log(`  part-two switch: ${(lag * 1000).toFixed(1)} ms after its position`);
  const said = await page.$eval('#problems', (p) => p.textContent);
  const silent = /playing silent/.test(said);
  console.log('  the show ran on ' + (silent ? 'the silent clock: the sound output never started'
                                             : 'the audio clock'));
  // Firefox runs here with no sound server, so its audio clock never starts after the click:
  // the whole show, its switch and its end, are then the silent clock's.
  if (engine === 'firefox') {
    check(silent, 'without a sound server the page says it plays silent', said || 'nothing said');
  }
  const ended = await page.evaluate(() => Module._davirizeQuitRequested());
  check(exitCode === 0 && ended === 1, 'the show ends by itself with exit code 0',
        'exit code ' + exitCode);
  await page.close();
  await problemsCheck(problems, 'the whole show in real time');
}

// Yes: the browser's fullscreen, the 4:3 picture as large as the screen allows between black
// bars; then Escape.
async function fullscreenAndEscape(browser, problems) {
  const page = await openPage(browser, problems);
  await page.setViewport({width: 1000, height: 600});
  await page.goto(baseUrl);
  await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
  await page.click('#question-buttons button[data-answer="yes"]');
  await page.waitForFunction(() => (Module.davirizeFramesShown || 0) >= 3, {timeout: 60000});
  // The drawing buffer follows the fullscreen picture's size a frame or two later.
  await page.waitForFunction(() => {
    const canvas = document.getElementById('canvas');
    return canvas.width === Math.max(640, Math.round(canvas.getBoundingClientRect().width));
  }, {timeout: 10000}).catch(() => {});
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {fullscreen: document.fullscreenElement !== null, left: box.left, top: box.top,
            width: box.width, height: box.height, pixels: [canvas.width, canvas.height],
            screen: [innerWidth, innerHeight]};
  });
  if (engine === 'firefox') {
    // Firefox's fullscreen is its window made as large as the X server lets it, not the
    // viewport set for the page; without a window manager that is its own size. Whatever it is,
    // the picture is the largest 4:3 box it holds, centred.
    const [width, height] = shown.screen;
    // Whole pixels, a width divisible by 4: up to 3 pixels short of the screen's side.
    const fills = Math.abs(shown.width - width) <= 4 || Math.abs(shown.height - height) <= 4;
    const centred = Math.abs(shown.left - (width - shown.width) / 2) <= 1 &&
                    Math.abs(shown.top - (height - shown.height) / 2) <= 1;
    check(shown.fullscreen && fills && centred && shown.width * 3 === shown.height * 4 &&
              Number.isInteger(shown.width) &&
              shown.pixels.join() === [Math.max(640, shown.width), Math.max(480, shown.height)].join(),
          'answering Yes shows the picture fullscreen, 4:3 between black bars, drawn at its size',
          JSON.stringify(shown));
  } else {
    check(shown.fullscreen && shown.width === 800 && shown.height === 600 && shown.left === 100 &&
              shown.top === 0 && shown.pixels.join() === '800,600',
          'answering Yes shows the picture fullscreen, 4:3 between black bars, drawn at 800 x 600',
          JSON.stringify(shown));
  }
  // Half a second of frames more in fullscreen, however long they take, then the tap.
  await waitForFrames(page, 25);
  // A tap: the press is remembered until the loop looks, even when the release comes first.
  // Firefox keeps Escape in fullscreen for itself, as a visitor's browser does, and only leaves
  // fullscreen: the page takes that as the show's Escape, so one tap ends the show in both.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.davirizeExitCode !== undefined, {timeout: 10000});
  const seconds = await page.evaluate(() => Module._davirizeMusicSeconds());
  const exitCode = await page.evaluate(() => Module.davirizeExitCode);
  check(seconds < showEndSeconds - 5 && exitCode === 0, 'an Escape tap ends the show early, exit code 0',
        `ended at ${seconds.toFixed(2)} s, exit code ${exitCode}`);
  console.log(`  Escape: the show ended at ${seconds.toFixed(2)} s with exit code ${exitCode}`);
  await page.close();
  await problemsCheck(problems, 'fullscreen and Escape');
}

// The archive (docs/archive-format.md) with the middle of its first entry's zlib stream
// overwritten, the same length as before.
function damagedFirstEntry(archive) {
  const bytes = Buffer.from(archive);
  const storedSize = bytes.readUInt32LE(29 + 128);
  const dataAt = 29 + 136;
  bytes.fill(0xA5, dataAt + 2, dataAt + Math.max(3, Math.floor(storedSize / 2)));
  return bytes;
}

// What the page itself says and does for a visitor: the window whole and centred on small
// viewports and phones, finger-sized answers, the word on the flashes, refused options, broken
// data files and a page opened from a file, each named on the page.
async function pageManners(browser, problems) {
  // The WebGL version and attributes of the show's context, read from the page.
  const contextOfShow = () => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    return gl && {version: gl.getParameter(gl.VERSION), attributes: gl.getContextAttributes()};
  };
  let windowContext = null;
  for (const [width, height] of [[390, 844], [844, 390], [500, 400]]) {
    const page = await openPage(browser, problems);
    await page.setViewport({width, height, hasTouch: true, isMobile: true});
    await page.goto(baseUrl + '?window&at=1');
    await page.waitForFunction(() => document.title === 'davirize at 1', {timeout: 120000});
    const box = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height]};
    });
    const whole = box.left >= 0 && box.top >= 0 && box.left + box.width <= width + 0.5 &&
                  box.top + box.height <= height + 0.5;
    const centred = Math.abs(box.left - (width - box.width) / 2) <= 1 &&
                    Math.abs(box.top - (height - box.height) / 2) <= 1;
    const fourByThree = box.width * 3 === box.height * 4 && box.width <= 640 &&
                        Number.isInteger(box.width) && Number.isInteger(box.height);
    check(whole && centred && fourByThree && box.pixels.join() === '640,480',
          `the window is whole, centred and 4:3 in whole pixels in a ${width} x ${height} viewport`,
          JSON.stringify(box));
    windowContext = windowContext || await page.evaluate(contextOfShow);
    await page.close();
  }
  await problemsCheck(problems, 'the window on small viewports');

  {
    const page = await openPage(browser, problems);
    await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
    await page.goto(baseUrl);
    await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
    const sizes = await page.$$eval('#question-buttons button', (buttons) =>
      buttons.map((b) => [b.getBoundingClientRect().width, b.getBoundingClientRect().height]));
    const coarse = await page.evaluate(() => matchMedia('(pointer: coarse)').matches);
    if (engine === 'firefox' && !coarse) {
      // Over WebDriver BiDi Firefox emulates touch points but not a finger's coarse pointer,
      // which is what the page sizes its answers by.
      console.log('skipped: the answers on a phone: Firefox over WebDriver BiDi does not emulate ' +
                  '(pointer: coarse)');
    } else {
      check(sizes.length === 2 && sizes.every(([w, h]) => w >= 44 && h >= 44),
            'the answers are at least 44 x 44 on a phone', JSON.stringify(sizes));
    }
    const note = await page.$eval('#question-note', (n) => n.hidden ? '' : n.textContent);
    check(/flashes/.test(note), 'the question comes with a line on the white flashes', note);
    // The page makes the show's context while the question is read: the show must be given one
    // just like the context it makes itself when the answer came in advance.
    await page.click('#question-buttons button[data-answer="no"]');
    await waitForFrames(page, 1);
    const prepared = await page.evaluate(contextOfShow);
    check(JSON.stringify(prepared) === JSON.stringify(windowContext),
          'the context made while the question is read is the one the show makes itself',
          `${JSON.stringify(prepared)} against ${JSON.stringify(windowContext)}`);
    await page.close();
  }
  await problemsCheck(problems, 'the question on a phone');

  // Refused options: one line of their own, and Again opens the page without them.
  for (const [query, kept] of [['?window&fullscreen&at=3', '?at=3'], ['?at=abc&window', '?window'],
                               ['?window&at=26.38', '?window']]) {
    const page = await openPage(browser, []);
    await page.goto(baseUrl + query);
    await page.waitForSelector('#ended:not([hidden])', {timeout: 60000});
    const said = await page.evaluate(() => ({
      message: document.getElementById('message').textContent,
      again: new URL(document.querySelector('#ended a').href).search,
      separate: document.getElementById('message').getBoundingClientRect().bottom <=
                document.getElementById('ended').getBoundingClientRect().top}));
    check(said.message.startsWith('davirize: ') && said.separate && said.again === kept,
          `${query} is refused on a line of its own, and Again opens ${kept}`,
          JSON.stringify(said));
    await page.close();
  }

  // Broken data files, served as a broken site would: the page names the file and the reason.
  const archive = await (await fetch(baseUrl + 'davirize.avfs')).arrayBuffer();
  const breakages = [
    ['muzak.mp3 missing', 'muzak.mp3', {status: 404, body: 'missing'}, /muzak\.mp3.*404/],
    ['muzak.mp3 empty', 'muzak.mp3', {status: 200, body: ''}, /muzak\.mp3: the file is empty/],
    ['davirize.avfs truncated', 'davirize.avfs',
     {status: 200, body: Buffer.from(archive.slice(0, 1000))}, /images could not be loaded/],
    // Whole in length, one entry's stream damaged: the page inflates the entries while the
    // question is asked, and the damage must still reach the show's own report.
    ['davirize.avfs with a damaged entry', 'davirize.avfs',
     {status: 200, body: damagedFirstEntry(archive)}, /could not be loaded: \S+\.png/],
  ];
  for (const [label, name, response, expected] of breakages) {
    const page = await openPage(browser, []);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/' + name)) request.respond(response);
      else request.continue();
    });
    await page.goto(baseUrl + '?window');
    const shown = await page.waitForFunction(
        (pattern) => new RegExp(pattern).test(document.getElementById('problems').textContent),
        {timeout: 60000}, expected.source).then(() => true, () => false);
    const text = await page.$eval('#problems', (p) => p.textContent);
    check(shown, `${label}: the page says so`, text || 'nothing shown');
    await page.close();
  }

  // A browser without WebGL: the show's box on the failed context carries the page's line.
  {
    const page = await openPage(browser, []);
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
        return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
      };
    });
    await page.goto(baseUrl + '?window');
    const said = await page.waitForFunction(
        () => /no WebGL/.test(document.getElementById('question-note').textContent) &&
              !document.getElementById('question').hidden,
        {timeout: 60000}).then(() => true, () => false);
    const note = await page.$eval('#question-note', (n) => n.textContent);
    check(said && note === 'This browser gives the page no WebGL, which the show draws with.',
          'without WebGL the show\'s box says the browser gives the page none', note);
    await page.close();
  }

  // Opened from a file, the page cannot fetch its program: it says what to do instead.
  if (process.env.DAVIRIZE_SITE_DIR) {
    const page = await openPage(browser, []);
    await page.goto('file://' + path.join(process.env.DAVIRIZE_SITE_DIR, 'index.html'));
    const message = await page.$eval('#message', (m) => m.textContent);
    check(/over http/.test(message), 'a page opened from a file says to serve it over http',
          message);
    await page.close();
  } else {
    fail('DAVIRIZE_SITE_DIR is not set: the page opened from a file was not checked');
  }
}

// A machine whose sound output never starts (the audio clock stays suspended after the click, as
// Firefox's does without a sound device): the show runs on the page's silent clock and says so.
async function silentClock(browser, problems) {
  const page = await openPage(browser, []);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(AudioContext.prototype, 'state', {get: () => 'suspended'});
    Object.defineProperty(AudioContext.prototype, 'currentTime', {get: () => 0});
    AudioContext.prototype.resume = () => new Promise(() => {});
  });
  await page.goto(baseUrl);
  await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
  await page.click('#question-buttons button[data-answer="no"]');
  const said = await page.waitForFunction(
      () => /no sound output: playing silent/.test(document.getElementById('problems').textContent),
      {timeout: 20000}).then(() => true, () => false);
  check(said, 'without a sound output the page says it plays silent');
  const moving = await page.waitForFunction(() => Module._davirizeMusicSeconds() > 2,
                                            {timeout: 20000}).then(() => true, () => false);
  const seconds = await page.evaluate(() => Module._davirizeMusicSeconds());
  check(moving, 'without a sound output the show still runs, on the silent clock',
        `${seconds.toFixed(2)} s of music position`);
  await page.close();
}

// The native recording's frames (tests/web/check native-frames). Its file of tick n is frame
// n - 1, since it starts with the first tick.
function nativeFrames() {
  const framesDir = process.env.DAVIRIZE_NATIVE_FRAMES;
  if (!framesDir || !fs.existsSync(path.join(framesDir, 'frame_000000.png'))) {
    throw new Error('no native recording in ' + framesDir + ': the native-frames step did not run');
  }
  return (tick) => fs.readFileSync(path.join(framesDir, `frame_${String(tick - 1).padStart(6, '0')}.png`));
}

// A picture of the page shows the native recording's frame of `tick`: it is nearer that frame
// than the frames a tick before and after, and near it.
async function checkNativeTick(comparePage, nativeFrame, shot, tick, what, fit = false) {
  const distances = [];
  for (const k of [tick - 1, tick, tick + 1]) {
    const result = await compareImages(comparePage, 'data:image/png;base64,' + shot.toString('base64'),
                                       'data:image/png;base64,' + nativeFrame(k).toString('base64'),
                                       fit);
    distances.push(result.sizeMismatch ? 1 : result.rootMeanSquare);
  }
  const detail = distances.map((d, i) => `tick ${tick - 1 + i}: ${(d * 100).toFixed(2)} %`).join(', ');
  console.log(`  ${what}: RMSE against the native frames of ${detail}`);
  check(distances[1] < distances[0] && distances[1] < distances[2] && distances[1] < 0.05,
        `${what} shows the native recording's frame of tick ${tick}`, detail);
}

// ?at=T shows the moment of the native recording's frame of tick round(50 T): the state after
// that tick.
async function nativeMoment(browser, problems) {
  const nativeFrame = nativeFrames();
  const comparePage = await browser.newPage();
  for (const at of ['5.3', '12.34', '24.1']) {
    const page = await openPage(browser, problems);
    await page.goto(baseUrl + '?window&at=' + at);
    await page.waitForFunction((title) => document.title === title, {timeout: 180000},
                               'davirize at ' + at);
    await waitForFrames(page, 2);
    const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
    await page.close();
    await checkNativeTick(comparePage, nativeFrame, shot, Math.round(50 * Number(at)), `?at=${at}`);
  }
  await comparePage.close();
  await problemsCheck(problems, 'the held moments against the native frames');
}

// A page of `query` answered No with a click, as a visitor allows its sound, its presented frames
// recorded from the click on (presented_frames.mjs) until `until`; the page stays open.
async function playedFrames(browser, problems, query, until) {
  const page = await openPage(browser, problems);
  await page.goto(baseUrl + query);
  await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
  await recordFrames(page);
  await page.click('#question-buttons button[data-answer="no"]');
  const {frames, problem} = await framesUntil(page, until, 120000);
  return {page, frames, problem};
}

// What the presented frames of part one show: pairs of consecutive frames, those whose pictures
// are the same, and those that draw the same tick; every picture read.
function partOnePictures(frames, problem, what) {
  const shown = frames.filter(inPartOne);
  const pairs = pairsWithin(frames, inPartOne);
  const unread = shown.filter((frame) => !frame.picture).length;
  // A part one of 10.5 s at a frame every 50 ms or faster.
  check(!problem && unread === 0 && pairs.length >= 200,
        `${what}: every presented frame of part one is read`,
        problem || `${unread} of ${shown.length} not read, ${pairs.length} pairs`);
  const intervals = pairs.map(([a, b]) => b.presentedAt - a.presentedAt);
  return {pairs, intervals, repeats: pairs.filter(([a, b]) => a.picture === b.picture),
          sameTick: pairs.filter(([a, b]) => a.clock === b.clock)};
}

// A smooth frame shows the moment heard as it is drawn: from one frame to the next that moment
// moves on by the time between their presents, not in the steps the audio output takes.
function checkMomentsFollowPresents(pairs, what) {
  const strayAllowedMs = 5;
  const strays = pairs.filter(([a, b]) => Math.abs((b.position - a.position) / bytesPerSecond * 1000 -
                                                   (b.presentedAt - a.presentedAt)) > strayAllowedMs);
  check(strays.length <= pairs.length / 20,
        `${what}: the moment shown moves on by the time between presents (within ${strayAllowedMs} ms)`,
        `${strays.length} of ${pairs.length} frames stray further`);
}

// ?smooth: each frame at its own moment between the ticks. The plain page, at the browser's own
// frame rate (60 Hz here, faster than the 50 Hz tick), repeats a picture now and then, and
// exactly where no tick ran between two frames, which shows that the recorder sees a repeat;
// with ?smooth no frame of part one repeats the one before. The smooth show plays with its sound
// to its end, follows the music in a hidden tab, and ends as the plain page does; the viewer plays
// as smoothly; ?smooth&at= holds the moment's own tick, the native recording's frame.
async function smoothFrames(browser, problems) {
  const nativeFrame = nativeFrames();
  {
    const {page, frames, problem} = await playedFrames(browser, problems, '', {heard: 11.2});
    await page.close();
    const {pairs, intervals, repeats, sameTick} = partOnePictures(frames, problem, 'the plain page');
    const rate = 1000 / median(intervals);
    console.log(`  the plain page: ${pairs.length} frame pairs in part one at ${rate.toFixed(1)} frames a ` +
                `second, ${repeats.length} pictures repeated, ${sameTick.length} pairs of the same tick`);
    const exactly = repeats.length === sameTick.length && repeats.every((pair) => sameTick.includes(pair));
    check(repeats.length > 0 && exactly,
          'the plain page repeats a picture now and then, exactly where no tick ran between two frames',
          `${repeats.length} repeated, ${sameTick.length} of the same tick, at ${rate.toFixed(1)} frames a second`);
    await problemsCheck(problems, 'the plain page\'s presented frames');
  }

  const {page, frames, problem} = await playedFrames(browser, problems, '?smooth', {part: 2});
  {
    const {pairs, intervals, repeats} = partOnePictures(frames, problem, '?smooth');
    console.log(`  ?smooth: ${pairs.length} frame pairs in part one at ` +
                `${(1000 / median(intervals)).toFixed(1)} frames a second, ${repeats.length} pictures repeated`);
    check(repeats.length === 0, '?smooth: no presented frame of part one repeats the one before',
          `${repeats.length} of ${pairs.length} repeat`);
    checkMomentsFollowPresents(pairs, '?smooth');
    const level = Math.max(...frames.filter(inPartOne).map((frame) => frame.level));
    check(level > 0, '?smooth: the music plays: the level is non-zero in part one', 'level word ' + level);
    // Its first frame is the first to show a moment at or past the first tick past the position:
    // on its way to the screen (the browser's next animation frame), that frame comes no earlier
    // than the position is heard, and within a tick, the time since the frame before and the time
    // its present took of it; 5 ms either way for the clocks' own grain.
    const first = frames.findIndex((frame) => frame.part >= 2);
    const frame = frames[first];
    const lag = frame.heardShown - partTwoStartSeconds;
    const since = first > 0 ? (frame.presentedAt - frames[first - 1].presentedAt) / 1000 : 0;
    const presenting = (frame.shownAt - frame.presentedAt) / 1000;
    const grain = 0.005;
    check(lag >= -grain && lag <= 0.020 + since + Math.max(0, presenting) + grain,
          '?smooth: part two\'s first frame comes within a tick and a frame of its music position heard',
          `${(lag * 1000).toFixed(1)} ms after, ${(since * 1000).toFixed(1)} ms since the frame before, ` +
          `presented ${(presenting * 1000).toFixed(1)} ms before its animation frame`);
    console.log(`  ?smooth: part two's first frame ${(lag * 1000).toFixed(1)} ms after its position heard`);
  }
  // A hidden tab draws nothing; the show follows the music all the same, and draws again once
  // it is in front.
  {
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.waitForFunction(() => document.hidden, {timeout: 10000, polling: 100})
        .then(() => true, () => false);
    const hiddenAt = await page.evaluate(() => Module._davirizeMusicSeconds());
    const followed = hidden && await page.waitForFunction(
        (from) => Module._davirizeMusicSeconds() > from + 1, {timeout: 20000, polling: 100}, hiddenAt)
        .then(() => true, () => false);
    const heldAt = await page.evaluate(() => Module._davirizeMusicSeconds());
    check(followed, '?smooth in a hidden tab: the show follows the music',
          hidden ? `hidden at ${hiddenAt.toFixed(2)} s, at ${heldAt.toFixed(2)} s since` : 'the tab never went hidden');
    await page.bringToFront();
    await other.close();
    await waitForFrames(page, 3);
    ok('?smooth back in front: the show draws again');
  }
  await page.waitForFunction(() => Module.davirizeExitCode !== undefined,
                             {timeout: (showEndSeconds + 60) * 1000, polling: 200});
  const end = await page.evaluate(() => ({exitCode: Module.davirizeExitCode, quit: Module._davirizeQuitRequested(),
                                          seconds: Module._davirizeMusicSeconds(),
                                          ended: !document.getElementById('ended').hidden,
                                          said: document.getElementById('problems').textContent}));
  check(end.exitCode === 0 && end.quit === 1 && end.ended && end.seconds >= showEndSeconds,
        '?smooth: the show ends by itself at its end with exit code 0', JSON.stringify(end));
  if (engine === 'firefox') {
    check(/playing silent/.test(end.said), '?smooth without a sound server: the page says it plays silent',
          end.said || 'nothing said');
  }
  await page.close();
  await problemsCheck(problems, '?smooth in real time');

  {
    const {page, frames, problem} = await playedFrames(browser, problems, '?smooth&viewer', {heard: 11.2});
    await page.close();
    const {pairs, repeats} = partOnePictures(frames, problem, '?smooth&viewer');
    check(repeats.length === 0, '?smooth&viewer: no presented frame of part one repeats the one before',
          `${repeats.length} of ${pairs.length} repeat`);
    checkMomentsFollowPresents(pairs, '?smooth&viewer');
    await problemsCheck(problems, '?smooth&viewer');
  }

  {
    const comparePage = await browser.newPage();
    const page = await openPage(browser, problems);
    await page.goto(baseUrl + '?smooth&window&at=5.3');
    await page.waitForFunction(() => document.title === 'davirize at 5.3', {timeout: 180000});
    await waitForFrames(page, 2);
    const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
    await page.close();
    await checkNativeTick(comparePage, nativeFrame, shot, 265, '?smooth&at=5.3');
    await comparePage.close();
    await problemsCheck(problems, '?smooth&at=5.3');
  }
}

// A finished download called `name` in `folder` (a browser writes it under another name, .crdownload
// or .part, until it is whole); its bytes, or null when none came.
async function downloaded(folder, name) {
  const file = path.join(folder, name);
  for (const start = Date.now(); Date.now() - start < 20000; await sleep(100)) {
    const partial = fs.readdirSync(folder).some((entry) => /\.(crdownload|part)$/.test(entry));
    if (!partial && fs.existsSync(file) && fs.statSync(file).size > 0) return fs.readFileSync(file);
  }
  return null;
}

// Keys whose default the page left to the browser (a scroll), from the listener set here on, which
// runs after the page's own.
async function watchKeysLetThrough(page) {
  await page.evaluate(() => {
    window.keysLetThrough = [];
    addEventListener('keydown', (event) => {
      if (!event.defaultPrevented) window.keysLetThrough.push(event.key);
    });
  });
}

async function withShift(page, key) {
  await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  await page.keyboard.up('Shift');
}

// ?viewer: the bar under the picture, the scrubber's seek to 7.0 s and the paused frame there
// against the native recording (tick 350), the screenshot download holding that frame, the keys
// and buttons, and play again; M, End, F, L; ?viewer&at= paused at its moment; then a page without ?viewer,
// which has no bar and leaves the keys alone.
async function viewer(browser, problems) {
  const nativeFrame = nativeFrames();
  const downloads = path.join(profileDir, 'downloads');  // firefox.mjs sends downloads there
  fs.mkdirSync(downloads, {recursive: true});
  if (engine === 'chromium') {
    await browser.defaultBrowserContext().setDownloadBehavior({policy: 'allow', downloadPath: downloads});
  }
  const comparePage = await browser.newPage();
  const page = await openPage(browser, problems);
  await page.goto(baseUrl + '?viewer&window');
  await page.waitForSelector('#viewer-bar:not([hidden])', {timeout: 120000});
  const status = () => page.$eval('#viewer-time', (time) => time.textContent);
  const statusBecomes = (pattern) => page.waitForFunction(
      (source) => new RegExp(source).test(document.getElementById('viewer-time').textContent),
      {timeout: 20000}, pattern.source).then(() => true, () => false);

  const bar = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect();
    const canvas = box(document.getElementById('canvas'));
    const barBox = box(document.getElementById('viewer-bar'));
    return {
      controls: Array.from(document.querySelectorAll('#viewer-bar button, #viewer-scrub'),
                           (c) => [c.getAttribute('aria-label'), box(c).width, box(c).height]),
      marks: Array.from(document.querySelectorAll('.viewer-mark'), (mark) => mark.title),
      last: document.getElementById('viewer-scrub').max,
      canvas: [canvas.width, canvas.height],
      underCanvas: barBox.top >= canvas.bottom - 0.5 && barBox.bottom <= innerHeight + 0.5,
    };
  });
  check(bar.controls.length === 5 && bar.controls.every(([label, w, h]) => label && w >= 44 && h >= 44),
        'the bar\'s five controls are labelled and at least 44 x 44', JSON.stringify(bar.controls));
  check(bar.marks.join() === 'part two from 11.70 s,part three from 23.42 s' && bar.last === '1318' &&
            bar.underCanvas && bar.canvas.join() === '640,480',
        'the bar lies under the whole 640 x 480 picture, its scrubber over ticks 0 to 1318 with the parts marked',
        JSON.stringify(bar));

  await watchKeysLetThrough(page);
  await page.keyboard.press(' ');
  check(await statusBecomes(/ s, paused$/), 'Space pauses', await status());

  // A click on the scrubber lands within a tick or two of 7.0 s; its own arrows, while it has the
  // focus, step it to tick 350 (the show's arrows would seek a second).
  const scrub = await page.$('#viewer-scrub');
  const track = await scrub.boundingBox();
  const thumbHalf = 8;
  await page.mouse.click(track.x + thumbHalf + (track.width - 2 * thumbHalf) * 350 / 1318,
                         track.y + track.height / 2);
  for (let tries = 0; tries < 10; tries++) {
    const value = Number(await page.$eval('#viewer-scrub', (input) => input.value));
    if (value === 350) break;
    await page.keyboard.press(value < 350 ? 'ArrowRight' : 'ArrowLeft');
  }
  check(await statusBecomes(/^7\.00 s, paused$/), 'the scrubber seeks to 7.00 s, paused', await status());
  await waitForFrames(page, 2);
  const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
  await checkNativeTick(comparePage, nativeFrame, shot, 350, 'the paused frame after a seek to 7.00 s');

  // The button, clicked, gives the keys back to the show.
  await page.click('#viewer-shot');
  const picture = await downloaded(downloads, 'davirize-7.00s.png');
  check(picture !== null, 'the screenshot button downloads davirize-7.00s.png');
  if (picture) await checkNativeTick(comparePage, nativeFrame, picture, 350, 'the screenshot davirize-7.00s.png');

  await page.evaluate(() => { window.keysLetThrough = []; });
  const steps = [
    ['Shift+Right steps a tick', () => withShift(page, 'ArrowRight'), '7.02 s, paused'],
    ['S asks for a screenshot of that tick', () => page.keyboard.press('s'), '7.02 s, paused'],
    ['the back button steps back a tick', () => page.click('#viewer-back'), '7.00 s, paused'],
    ['the forward button steps a tick', () => page.click('#viewer-forward'), '7.02 s, paused'],
    ['Right seeks a second', () => page.keyboard.press('ArrowRight'), '8.02 s, paused'],
    ['Shift+Left steps back a tick', () => withShift(page, 'ArrowLeft'), '8.00 s, paused'],
    ['Left seeks back a second', () => page.keyboard.press('ArrowLeft'), '7.00 s, paused'],
    ['Home goes to the start', () => page.keyboard.press('Home'), '0.00 s, paused'],
    ['. steps a tick', () => page.keyboard.press('.'), '0.02 s, paused'],
    [', steps back a tick', () => page.keyboard.press(','), '0.00 s, paused'],
  ];
  for (const [what, act, expected] of steps) {
    await act();
    const reached = await statusBecomes(new RegExp('^' + expected.replace(/\./g, '\\.') + '$'));
    check(reached, what + ': ' + expected, await status());
  }
  const stepped = await downloaded(downloads, 'davirize-7.02s.png');
  check(stepped !== null, 'S downloads davirize-7.02s.png');
  if (stepped) await checkNativeTick(comparePage, nativeFrame, stepped, 351, 'the screenshot davirize-7.02s.png');
  await page.keyboard.press(' ');
  check(await statusBecomes(/^(0\.[1-9]\d|[1-9]\d*\.\d\d) s$/), 'Space plays on from there', await status());
  // M mutes the sound alone: the time runs on.
  const beforeMute = await status();
  await page.keyboard.press('m');
  const timeRuns = await page.waitForFunction(
      (before) => /^\d+\.\d\d s$/.test(document.getElementById('viewer-time').textContent) &&
                  document.getElementById('viewer-time').textContent !== before,
      {timeout: 20000}, beforeMute).then(() => true, () => false);
  check(timeRuns, 'M leaves the time running', beforeMute + ' then ' + await status());
  await page.keyboard.press('End');
  check(await statusBecomes(/^26\.36 s, paused$/), 'End holds the end, 26.36 s', await status());
  // F: the picture fills the screen, and F again gives the page its 640 x 480 picture back.
  const screenState = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return {fullscreen: document.fullscreenElement !== null, size: [canvas.width, canvas.height],
            screen: [innerWidth, innerHeight]};
  });
  const fullscreenBecomes = (on) => page.waitForFunction(
      (wanted) => (document.fullscreenElement !== null) === wanted, {timeout: 20000}, on)
      .then(() => true, () => false);
  await page.keyboard.press('f');
  const enteredFull = await fullscreenBecomes(true);
  const inFull = await screenState();
  check(enteredFull && (Math.abs(inFull.size[0] - inFull.screen[0]) <= 4 ||
                        Math.abs(inFull.size[1] - inFull.screen[1]) <= 4),
        'F takes the picture to fullscreen, as large as the screen allows', JSON.stringify(inFull));
  await page.keyboard.press('f');
  const leftFull = await fullscreenBecomes(false);
  const inWindow = await screenState();
  check(leftFull && inWindow.size.join() === '640,480', 'F again gives the 640 x 480 picture back',
        JSON.stringify(inWindow));
  check(await statusBecomes(/^26\.36 s, paused$/), 'fullscreen leaves the held end as it was', await status());
  // L, played on from 26.00 s: at the end the show goes on from the start by itself.
  await page.keyboard.press('l');
  await page.keyboard.press('Home');
  for (let second = 0; second < 26; second++) await page.keyboard.press('ArrowRight');
  check(await statusBecomes(/^26\.00 s, paused$/), 'Right 26 times from the start: 26.00 s', await status());
  await page.keyboard.press(' ');
  check(await statusBecomes(/^\d\.\d\d s$/), 'with L the end goes on from the start', await status());
  const scrollKeys = [' ', 'ArrowLeft', 'ArrowRight', 'Home', 'End'];
  const letThrough = (await page.evaluate(() => window.keysLetThrough)).filter((key) => scrollKeys.includes(key));
  check(letThrough.length === 0, 'the page does not scroll on the viewer\'s keys', letThrough.join());
  await page.close();
  await problemsCheck(problems, '?viewer');

  // ?viewer&at= starts paused at that moment.
  const late = await openPage(browser, problems);
  await late.goto(baseUrl + '?viewer&window&at=24.1');
  const heldLate = await late.waitForFunction(
      () => document.getElementById('viewer-time').textContent === '24.10 s, paused',
      {timeout: 120000}).then(() => true, () => false);
  check(heldLate, '?viewer&at=24.1 starts paused at 24.10 s',
        await late.$eval('#viewer-time', (time) => time.textContent));
  await waitForFrames(late, 2);
  const lateShot = await (await late.$('#canvas')).screenshot({type: 'png'});
  await checkNativeTick(comparePage, nativeFrame, lateShot, 1205, '?viewer&at=24.1');
  await late.close();
  await problemsCheck(problems, '?viewer&at=24.1');

  // Fullscreen: the bar lies over the picture, which keeps its whole size, and shows only while
  // the pointer moves.
  const full = await openPage(browser, problems);
  await full.goto(baseUrl + '?viewer');
  await full.waitForSelector('#question:not([hidden])', {timeout: 60000});
  await full.click('#question-buttons button[data-answer="yes"]');
  await full.waitForSelector('#viewer-bar:not([hidden])', {timeout: 60000});
  const barState = () => full.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const bar = document.getElementById('viewer-bar');
    return {fullscreen: document.fullscreenElement !== null, idle: bar.classList.contains('idle'),
            fills: Math.abs(canvas.width - innerWidth) <= 4 || Math.abs(canvas.height - innerHeight) <= 4};
  });
  const entered = await barState();
  await full.mouse.move(200, 200);
  await full.mouse.move(220, 210);
  const moved = await barState();
  const rested = await full.waitForFunction(
      () => document.getElementById('viewer-bar').classList.contains('idle'), {timeout: 10000})
      .then(() => true, () => false);
  check(entered.fullscreen && entered.fills && entered.idle && !moved.idle && rested,
        'in fullscreen the bar lies over the whole picture, hidden until the pointer moves and again after a rest',
        JSON.stringify({entered, moved, rested}));
  await full.close();
  await problemsCheck(problems, '?viewer in fullscreen');

  // Without ?viewer the keys are the show's, which looks at Escape alone.
  const plain = await openPage(browser, problems);
  await plain.goto(baseUrl + '?window&at=5');
  await plain.waitForFunction(() => document.title === 'davirize at 5', {timeout: 120000});
  await watchKeysLetThrough(plain);
  const keys = [' ', 'ArrowRight', 'ArrowLeft', 'Home', 's'];
  for (const key of keys) await plain.keyboard.press(key);
  await waitForFrames(plain, 2);
  const after = await plain.evaluate(() => ({
    bar: !document.getElementById('viewer-bar').hidden, seconds: Module._davirizeMusicSeconds(),
    title: document.title, letThrough: window.keysLetThrough.length}));
  check(!after.bar && after.seconds === 5 && after.title === 'davirize at 5' &&
            after.letThrough === keys.length,
        'without ?viewer the page has no bar, and Space, the arrows, Home and S change nothing',
        JSON.stringify(after));
  await plain.close();
  await problemsCheck(problems, 'a page without ?viewer');
  const files = fs.readdirSync(downloads).sort().join();
  check(files === 'davirize-7.00s.png,davirize-7.02s.png', 'two screenshots were downloaded, no more',
        files);
  await comparePage.close();
}

// The canvas's context taken away and, unless `restore` is false, given back a second later,
// as a GPU reset would (WEBGL_lose_context).
async function loseContext(page, restore = true) {
  return page.evaluate((restore) => {
    const lose = GL.currentContext.GLctx.getExtension('WEBGL_lose_context');
    if (!lose) return false;
    lose.loseContext();
    if (restore) setTimeout(() => lose.restoreContext(), 1000);
    return true;
  }, restore);
}

// The frame that shows once the context is back, within 3 s of the restore (the page's frames
// counted from the restore on), or null.
async function shotAfterRestore(page) {
  const back = await page.waitForFunction(() => (Module.davirizeContextRestores || 0) >= 1,
                                          {timeout: 10000}).then(() => true, () => false);
  if (!back) return null;
  const restoredAt = Date.now();
  await waitForFrames(page, 3);
  const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
  return Date.now() - restoredAt <= 3000 ? shot : null;
}

// A lost context mid-show: frames are skipped without errors while it is away, the show's
// picture (textures and all) comes back in the same page and the show ends by itself; in the
// paused viewer the held frame comes back; a context that never returns is said on the page.
async function contextLoss(browser, problems) {
  const nativeFrame = nativeFrames();
  const comparePage = await browser.newPage();

  // In play the frame shown is that of some tick near the one the music is at: the nearest
  // native frame, and how near.
  const nearestNativeFrame = async (shot, tick) => {
    let best = {tick: null, distance: 1};
    for (let k = Math.max(1, tick - 15); k <= tick + 5; k++) {
      const result = await compareImages(comparePage, 'data:image/png;base64,' + shot.toString('base64'),
                                         'data:image/png;base64,' + nativeFrame(k).toString('base64'));
      if (!result.sizeMismatch && result.rootMeanSquare < best.distance) {
        best = {tick: k, distance: result.rootMeanSquare};
      }
    }
    return best;
  };
  const shotInPlay = async (page) => {
    const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
    return [shot, Math.round(50 * await page.evaluate(() => Module._davirizeMusicSeconds()))];
  };
  // The answer clicked, as a visitor gives it: the click is what lets the sound (or, without a
  // sound output, the silent clock) start.
  const page = await openPage(browser, problems);
  await page.goto(baseUrl);
  await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
  await page.click('#question-buttons button[data-answer="no"]');
  await page.waitForFunction(() => Module._davirizeMusicSeconds() > 3, {timeout: 120000});
  const before = await nearestNativeFrame(...await shotInPlay(page));
  check(await loseContext(page), 'the browser offers WEBGL_lose_context');
  const framesWhileLost = await page.evaluate(async () => {
    const start = Module.davirizeFramesShown;
    await new Promise((resolve) => setTimeout(resolve, 500));
    return Module.davirizeFramesShown - start;
  });
  check(framesWhileLost > 0 && problems.length === 0,
        'while the context is lost the show goes on, its frames skipped without errors',
        `${framesWhileLost} frames in 0.5 s; ${problems.join('; ')}`);
  const shot = await shotAfterRestore(page);
  check(shot !== null, 'the picture comes back within 3 s of the restore');
  if (shot) {
    const tick = Math.round(50 * await page.evaluate(() => Module._davirizeMusicSeconds()));
    const after = await nearestNativeFrame(shot, tick);
    const detail = `before the loss RMSE ${(before.distance * 100).toFixed(2)} % against tick ` +
                   `${before.tick}, after the restore ${(after.distance * 100).toFixed(2)} % against ` +
                   `tick ${after.tick}`;
    console.log('  ' + detail);
    // A frame in play lies between ticks: it is held to the nearness the one before the loss had.
    check(after.distance < Math.max(0.08, 1.5 * before.distance),
          'the restored picture is the show\'s, textures and all, as near the native frames as before the loss',
          detail);
  }
  await page.waitForFunction(() => Module.davirizeExitCode !== undefined,
                             {timeout: (showEndSeconds + 60) * 1000, polling: 200});
  const exitCode = await page.evaluate(() => Module.davirizeExitCode);
  const said = await page.$eval('#problems', (p) => p.textContent);
  check(exitCode === 0 && !/WebGL context/.test(said),
        'after the restore the show ends by itself with exit code 0, nothing said of the context',
        `exit code ${exitCode}; ${said}`);
  await page.close();
  await problemsCheck(problems, 'a context lost and restored mid-show');

  const paused = await openPage(browser, problems);
  await paused.goto(baseUrl + '?viewer&window&at=7');
  await paused.waitForFunction(
      () => document.getElementById('viewer-time').textContent === '7.00 s, paused', {timeout: 120000});
  // Where the browser holds the sound back (Firefox), its offer lies over the picture's corner
  // until a click: the visitor's click takes it away before the picture is compared.
  if (await paused.$eval('#sound', (button) => !button.hidden)) {
    await paused.click('#sound');
    await paused.waitForSelector('#sound[hidden]', {timeout: 10000});
  }
  await waitForFrames(paused, 2);
  const heldBefore = await (await paused.$('#canvas')).screenshot({type: 'png'});
  await checkNativeTick(comparePage, nativeFrame, heldBefore, 350, 'the paused frame before the loss');
  await loseContext(paused);
  const held = await shotAfterRestore(paused);
  check(held !== null, 'in the paused viewer the held frame comes back within 3 s of the restore');
  if (held) await checkNativeTick(comparePage, nativeFrame, held, 350, 'the paused frame after a restore');
  await paused.close();
  await problemsCheck(problems, 'a context lost and restored in the paused viewer');

  const gone = await openPage(browser, problems);
  await gone.goto(baseUrl + '?window&at=5');
  await gone.waitForFunction(() => document.title === 'davirize at 5', {timeout: 120000});
  await loseContext(gone, false);
  const told = await gone.waitForFunction(
      () => /WebGL context away and it did not come back/.test(document.getElementById('problems').textContent),
      {timeout: 15000}).then(() => true, () => false);
  const line = await gone.$eval('#problems', (p) => p.textContent);
  check(told && (await gone.$eval('#problems', (p) => p.getAttribute('role'))) === 'status',
        'a context that does not come back is said on the page, in its status line', line);
  await gone.close();
  await problemsCheck(problems, 'a context that does not come back');
  await comparePage.close();
}

// Screens of 2 and 3 device pixels per CSS pixel: the drawing buffer is the picture's CSS size
// times the ratio, 4:3, and the held moment fills it (its picture, scaled back to 640 x 480, is
// the native frame); a screenshot stays 640 x 480. At ratio 1 nothing changes. Prints the buffer
// at each ratio and a frame's time at ratios 1 and 2 in the same run, with the machine's load.
async function denseScreen(browser, problems) {
  const nativeFrame = nativeFrames();
  const comparePage = await browser.newPage();
  const moment = goldenMoments().find((m) => m.part === 1 && m.starUpdates > 0);
  const frameTimes = {};
  for (const ratio of [1, 2, 3]) {
    const page = await openPage(browser, problems);
    await page.setViewport({width: 800, height: 600, deviceScaleFactor: ratio});
    await page.goto(baseUrl + '?window&at=5.3');
    await page.waitForFunction(() => document.title === 'davirize at 5.3', {timeout: 180000});
    await page.waitForFunction((ratio) => {
      const canvas = document.getElementById('canvas');
      return canvas.width === Math.max(640, canvas.getBoundingClientRect().width * ratio);
    }, {timeout: 10000}, ratio).catch(() => {});
    await waitForFrames(page, 2);
    const size = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {buffer: [canvas.width, canvas.height], css: [box.width, box.height], ratio: devicePixelRatio};
    });
    console.log(`  devicePixelRatio ${ratio}: CSS ${size.css.join(' x ')}, drawing buffer ${size.buffer.join(' x ')}`);
    const expected = [size.css[0] * ratio, size.css[1] * ratio];
    check(size.ratio === ratio && size.buffer.join() === expected.join() &&
              size.buffer[0] * 3 === size.buffer[1] * 4 && (ratio === 1 || size.buffer[0] > 640),
          `at devicePixelRatio ${ratio} the drawing buffer is the picture's CSS size times ${ratio}, 4:3`,
          JSON.stringify(size));
    const shot = await (await page.$('#canvas')).screenshot({type: 'png'});
    await checkNativeTick(comparePage, nativeFrame, shot, 265,
                          `?at=5.3 at devicePixelRatio ${ratio}, scaled to 640 x 480`, true);
    if (ratio <= 2) {
      frameTimes[ratio] = await page.evaluate((m) => {
        const count = 30;
        const milliseconds = Module._malloc(8 * count);
        Module._davirizeTimeFrames(m.part, m.slide, m.animTime, m.left, m.right, m.fade,
                                   m.starUpdates, count, milliseconds);
        const times = Array.from(new Float64Array(Module.HEAPF64.buffer, milliseconds, count)).sort((a, b) => a - b);
        return times[count >> 1];
      }, moment);
    }
    await page.close();
  }
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`  frame time of ${moment.name} (median of 30): ${frameTimes[1].toFixed(1)} ms at ` +
              `ratio 1, ${frameTimes[2].toFixed(1)} ms at ratio 2; load average ${load}`);
  await problemsCheck(problems, 'dense screens');

  // A screenshot on a dense screen is the show's 640 x 480 frame.
  const downloads = path.join(profileDir, 'downloads');
  fs.mkdirSync(downloads, {recursive: true});
  if (engine === 'chromium') {
    await browser.defaultBrowserContext().setDownloadBehavior({policy: 'allow', downloadPath: downloads});
  }
  const viewerPage = await openPage(browser, problems);
  await viewerPage.setViewport({width: 800, height: 600, deviceScaleFactor: 2});
  await viewerPage.goto(baseUrl + '?viewer&window&at=7');
  await viewerPage.waitForFunction(
      () => document.getElementById('viewer-time').textContent === '7.00 s, paused', {timeout: 120000});
  await viewerPage.waitForFunction(() => document.getElementById('canvas').width > 640, {timeout: 10000});
  await waitForFrames(viewerPage, 2);
  await viewerPage.keyboard.press('s');
  const picture = await downloaded(downloads, 'davirize-7.00s.png');
  check(picture !== null && picture.readUInt32BE(16) === 640 && picture.readUInt32BE(20) === 480,
        'a screenshot at devicePixelRatio 2 is 640 x 480',
        picture ? `${picture.readUInt32BE(16)} x ${picture.readUInt32BE(20)}` : 'no download');
  if (picture) await checkNativeTick(comparePage, nativeFrame, picture, 350, 'the screenshot at devicePixelRatio 2');
  await viewerPage.close();
  await problemsCheck(problems, 'a screenshot on a dense screen');
  await comparePage.close();
}

// The site's folder served by the test itself, with `headers` on every answer; its address, and
// a close that lets it go.
async function serveSite(headers) {
  const site = process.env.DAVIRIZE_SITE_DIR;
  if (!site) throw new Error('DAVIRIZE_SITE_DIR is not set: the site cannot be served');
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.ico': 'image/x-icon', '.mp3': 'audio/mpeg'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x/').pathname).slice(1) || 'index.html';
    const file = path.join(site, path.basename(name));
    if (path.basename(name) !== name || !fs.existsSync(file)) {
      response.writeHead(404, headers);
      response.end('missing');
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, {...headers, 'Content-Type': types[path.extname(file)] ||
                                                         'application/octet-stream',
                             'Content-Length': body.length});
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`,
          close: () => new Promise((resolve) => server.close(resolve))};
}

// The page under the strict policy a careful host sends: nothing inline, no eval, WebAssembly
// allowed. The show must run whole: its first frame, and its end by itself with exit 0.
async function strictPolicy(browser, problems) {
  const policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  const server = await serveSite({'Content-Security-Policy': policy});
  try {
    const page = await openPage(browser, problems);
    await page.evaluateOnNewDocument(() => {
      window.policyViolations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.policyViolations.push(event.violatedDirective + ' ' + (event.blockedURI || 'inline')));
    });
    const served = await page.goto(server.url);
    check(served.headers()['content-security-policy'] === policy, 'the page is served with the strict policy',
          served.headers()['content-security-policy']);
    const asked = await page.waitForSelector('#question:not([hidden])', {timeout: 60000})
        .then(() => true, () => false);
    check(asked, 'under the strict policy the page asks its question',
          await page.$eval('#message', (m) => m.textContent));
    if (!asked) return;
    await page.click('#question-buttons button[data-answer="no"]');
    const drawn = await page.waitForFunction(() => (Module.davirizeFramesShown || 0) >= 1, {timeout: 60000})
        .then(() => true, () => false);
    check(drawn, 'under the strict policy the show reaches its first frame');
    await page.waitForFunction(() => Module.davirizeExitCode !== undefined,
                               {timeout: (showEndSeconds + 60) * 1000, polling: 200});
    const end = await page.evaluate(() => ({exitCode: Module.davirizeExitCode,
                                            violations: window.policyViolations,
                                            ended: !document.getElementById('ended').hidden}));
    check(end.exitCode === 0 && end.ended, 'under the strict policy the show ends by itself with exit code 0',
          JSON.stringify(end));
    check(end.violations.length === 0, 'the page breaks none of the policy\'s rules', end.violations.join('; '));
    await page.close();
    await problemsCheck(problems, 'the strict policy');
  } finally {
    await server.close();
  }
}

// Where a control of the viewer's bar lies, for the checks on narrow screens.
function barLayout() {
  const controls = Array.from(document.querySelectorAll('#viewer-bar button, #viewer-scrub'), (c) => {
    const r = c.getBoundingClientRect();
    return {label: c.getAttribute('aria-label'), left: r.left, top: r.top, right: r.right,
            bottom: r.bottom, width: r.width, height: r.height};
  });
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  return {controls, viewport: [innerWidth, innerHeight],
          scrollWidth: document.documentElement.scrollWidth,
          canvas: {left: canvas.left, right: canvas.right, top: canvas.top, bottom: canvas.bottom}};
}

// Against the viewport the phone has: a mobile page that overflows widens its own innerWidth.
function barFits(layout, width, height) {
  const inside = (box) => box.left >= -0.5 && box.top >= -0.5 && box.right <= width + 0.5 &&
                          box.bottom <= height + 0.5;
  const bad = layout.controls.filter((c) => !inside(c) || c.width < 44 || c.height < 44);
  return {fits: layout.controls.length === 5 && bad.length === 0 && inside(layout.canvas) &&
                layout.scrollWidth <= width,
          detail: JSON.stringify({bad, canvas: layout.canvas, scrollWidth: layout.scrollWidth,
                                  viewport: layout.viewport, count: layout.controls.length})};
}

// The viewer's bar on a phone in portrait: every control whole inside the viewport and at least
// 44 x 44, the picture whole, nothing to scroll sideways; in fullscreen too.
async function phoneBar(browser, problems) {
  for (const [width, height] of [[390, 844], [320, 568]]) {
    const page = await openPage(browser, problems);
    await page.setViewport({width, height, hasTouch: true, isMobile: true});
    await page.goto(baseUrl + '?viewer&window');
    await page.waitForSelector('#viewer-bar:not([hidden])', {timeout: 120000});
    await waitForFrames(page, 2);
    const {fits, detail} = barFits(await page.evaluate(barLayout), width, height);
    check(fits, `at ${width} x ${height} the bar's controls are whole, at least 44 x 44, with the picture whole and no sideways scroll`,
          detail);
    await page.close();
  }
  // Firefox's fullscreen is its whole window, not the emulated phone.
  if (engine === 'chromium') {
    const page = await openPage(browser, problems);
    await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
    await page.goto(baseUrl + '?viewer');
    await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
    await page.click('#question-buttons button[data-answer="yes"]');
    await page.waitForSelector('#viewer-bar:not([hidden])', {timeout: 60000});
    await page.mouse.move(100, 400);
    const layout = await page.evaluate(barLayout);
    const fullscreen = await page.evaluate(() => document.fullscreenElement !== null);
    const {fits, detail} = barFits(layout, 390, 844);
    check(fullscreen && fits, 'in fullscreen portrait at 390 x 844 the bar\'s controls are whole and at least 44 x 44',
          detail);
    await page.close();
  }
  await problemsCheck(problems, 'the bar on a phone');
}

// WCAG's contrast ratio of two computed colours, "rgb(r, g, b)".
function contrastRatio(foreground, background) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(foreground), luminance(background)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// The first node of the accessibility tree (puppeteer's snapshot) that `wanted` accepts.
function findNode(node, wanted) {
  if (!node) return null;
  if (wanted(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, wanted);
    if (found) return found;
  }
  return null;
}

// What a screen reader and a keyboard get: the question named and described, with a line on the
// answers; its languages; the focus kept in it; the picture named; messages in live regions;
// the Again link readable with a focus ring; a long or right-to-left ?at= cut and isolated; a
// page restored from the back-forward cache starting again; the sound offer gone with the show.
async function accessibility(browser, problems) {
  {
    const page = await openPage(browser, problems);
    await page.goto(baseUrl);
    await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
    const languages = await page.evaluate(() => {
      const language = (id) => document.getElementById(id).closest('[lang]').lang;
      return {page: document.documentElement.lang, caption: language('question-caption'),
              question: language('question-text'), help: language('question-help'),
              note: language('question-note'), buttons: language('question-buttons'),
              sound: language('sound')};
    });
    check(JSON.stringify(languages) === JSON.stringify({page: 'en', caption: 'pl', question: 'pl', help: 'en',
                                                        note: 'en', buttons: 'en', sound: 'en'}),
          'the page is English, the show\'s caption and question Polish', JSON.stringify(languages));
    if (engine === 'chromium') {
      const tree = await page.accessibility.snapshot({interestingOnly: false});
      const dialog = findNode(tree, (node) => node.role === 'dialog');
      const said = dialog && {name: dialog.name, description: dialog.description, modal: dialog.modal};
      check(said && said.name === 'Pytanie od ktorego wiele zalezy!' && /^Masz monitor\?/.test(said.description) &&
                /full screen/.test(said.description) && /window/.test(said.description) &&
                /flashes/.test(said.description),
            'the accessibility tree names the dialog by its caption and describes it by its question, the answers and the flashes',
            JSON.stringify(said));
      const picture = findNode(tree, (node) => node.role === 'image' || node.role === 'img');
      const canvasName = await page.$eval('#canvas', (c) => c.getAttribute('aria-label'));
      check(canvasName && (!picture || picture.name === canvasName), 'the picture has a name',
            JSON.stringify(picture && picture.name));
    }
    const live = await page.evaluate(() => ['message', 'problems', 'ended', 'loading'].map((id) => {
      const element = document.getElementById(id);
      return [id, element.getAttribute('role') === 'status' || element.getAttribute('aria-live') === 'polite'];
    }));
    check(live.every(([, isLive]) => isLive), 'the page\'s messages are live regions', JSON.stringify(live));
    const focused = [];
    for (const shift of [false, false, false, true, true]) {
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      if (shift) await page.keyboard.up('Shift');
      focused.push(await page.evaluate(() => document.activeElement.dataset.answer || document.activeElement.id ||
                                             document.activeElement.tagName));
    }
    check(focused.join() === 'no,yes,no,yes,no', 'Tab and Shift+Tab stay on the question\'s answers',
          focused.join());
    await page.close();
  }

  // Again, after a refused option: light on black, 4.5:1 at least, and a ring when focused.
  const refusals = [
    ['a long value', '?at=' + '9'.repeat(30) + 'x'.repeat(300)],
    ['a right-to-left value', '?at=' + encodeURIComponent('\u05D0\u05D1\u05D2 12 \u202E' + 'abc')],
  ];
  for (const [label, query] of refusals) {
    const page = await openPage(browser, []);
    await page.goto(baseUrl + query);
    await page.waitForSelector('#ended:not([hidden])', {timeout: 60000});
    const said = await page.evaluate(() => {
      const message = document.getElementById('message');
      const echoes = message.querySelectorAll('bdi');
      return {text: message.textContent, echoes: echoes.length, echo: echoes[0] && echoes[0].textContent,
              elements: message.querySelectorAll('*').length, height: message.getBoundingClientRect().height,
              width: message.getBoundingClientRect().width, viewport: innerWidth,
              scrollWidth: document.documentElement.scrollWidth};
    });
    const echoLength = said.echo ? Array.from(said.echo).length : 0;
    check(said.echoes === 1 && said.elements === 1 && echoLength > 0 && echoLength <= 41 &&
              said.text.length < 140 && said.scrollWidth <= said.viewport,
          `the refused ?at= of ${label} is echoed cut and isolated, as text`, JSON.stringify(said));
    if (label === 'a long value') {
      const link = await page.evaluate(() => {
        const again = document.querySelector('#ended a');
        const colour = getComputedStyle(again).color;
        let background = 'rgba(0, 0, 0, 0)';
        for (let element = again; element && /rgba\(0, 0, 0, 0\)|transparent/.test(background);
             element = element.parentElement) {
          background = getComputedStyle(element).backgroundColor;
        }
        return {colour, background};
      });
      const ratio = contrastRatio(link.colour, link.background);
      check(ratio >= 4.5, 'the Again link has a contrast of 4.5:1 at least',
            `${ratio.toFixed(2)}:1, ${JSON.stringify(link)}`);
      await page.keyboard.press('Tab');
      const ring = await page.evaluate(() => {
        const again = document.querySelector('#ended a');
        const style = getComputedStyle(again);
        return {focused: document.activeElement === again, outline: style.outlineStyle,
                width: parseFloat(style.outlineWidth), colour: style.outlineColor};
      });
      check(ring.focused && ring.outline !== 'none' && ring.width >= 2 &&
                contrastRatio(ring.colour, link.background) >= 3,
            'the Again link shows a focus ring from the keyboard', JSON.stringify(ring));
    }
    await page.close();
  }

  // The back-forward cache brings back an ended page: it loads afresh.
  {
    const page = await openPage(browser, []);
    await page.goto(baseUrl + '?at=abc');
    await page.waitForSelector('#ended:not([hidden])', {timeout: 60000});
    await page.evaluate(() => { window.fromBefore = true; });
    const reloaded = page.waitForNavigation({timeout: 30000}).then(() => true, () => false);
    await page.evaluate(() => dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true})));
    const fresh = await reloaded && await page.evaluate(() => window.fromBefore === undefined);
    check(fresh, 'a page brought back from the back-forward cache starts again');
    await page.close();
  }

  // Answered in advance, the show offers its sound; once it has ended, the offer goes.
  {
    const page = await openPage(browser, []);
    await page.goto(baseUrl + '?window');
    await page.waitForFunction(() => (Module.davirizeFramesShown || 0) >= 3, {timeout: 60000});
    const offered = await page.$eval('#sound', (b) => !b.hidden);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => Module.davirizeExitCode !== undefined, {timeout: 20000});
    const after = await page.$eval('#sound', (b) => !b.hidden);
    console.log(`  the sound offer while playing: ${offered ? 'shown' : 'not needed, the sound ran'}`);
    check(!after, 'after the show has ended there is no offer to hear the music');
    await page.close();
  }

  // The icon comes once.
  {
    const page = await openPage(browser, []);
    const icons = [];
    page.on('request', (request) => {
      if (/favicon\.ico/.test(request.url())) icons.push(request.url());
    });
    await page.goto(baseUrl + '?window&at=2');
    await page.waitForFunction(() => document.title === 'davirize at 2', {timeout: 120000});
    await waitForFrames(page, 5);
    check(icons.length <= 1, 'the icon is fetched once at most', icons.join(', '));
    await page.close();
  }
  await problemsCheck(problems, 'what a screen reader and a keyboard get');
}

// A slow network (1.6 Mbit/s, 150 ms): the question comes as soon as the program runs, long
// before the data have arrived, and after the answer the page says how much has come.
async function slowNetwork(browser, problems) {
  const page = await openPage(browser, problems);
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', {cacheDisabled: true});
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8});
  const started = Date.now();
  await page.goto(baseUrl, {waitUntil: 'domcontentloaded'});
  await page.waitForSelector('#question:not([hidden])', {timeout: 120000});
  const asked = Date.now() - started;
  await page.click('#question-buttons button[data-answer="no"]');
  const progress = await page.waitForFunction(() => {
    const loading = document.getElementById('loading');
    return !loading.hidden && /[\d.]+ of [\d.]+ MB/.test(loading.textContent) && loading.textContent;
  }, {timeout: 30000, polling: 50}).then((handle) => handle.jsonValue(), () => null);
  await page.waitForFunction(() => (Module.davirizeFramesShown || 0) >= 1, {timeout: 120000});
  const firstFrame = Date.now() - started;
  const dataArrived = await page.evaluate(() => Math.max(...performance.getEntriesByType('resource')
      .filter((entry) => /davirize\.avfs|muzak\.mp3/.test(entry.name)).map((entry) => entry.responseEnd)));
  console.log(`  throttled: the question after ${asked} ms, the data whole after ${Math.round(dataArrived)} ms, ` +
              `the first frame after ${firstFrame} ms`);
  check(asked < dataArrived / 2, 'on a slow network the question comes well before the data',
        `${asked} ms against ${Math.round(dataArrived)} ms`);
  check(progress !== null, 'after the answer the page shows how much of the data has come', progress);
  const loadingGone = await page.$eval('#loading', (l) => l.hidden);
  check(loadingGone, 'the progress goes once the show runs');
  await page.close();
  await problemsCheck(problems, 'the slow network');
}

const checks = {
  'golden-part-one': (browser, problems) =>
    goldenFrames(browser, problems, profileDir, {part: 1, at: '3.3', label: 'part one with stars'}),
  'golden-part-two': (browser, problems) =>
    goldenFrames(browser, problems, profileDir, {part: 2, at: '14', label: 'part two'}),
  'golden-part-three': (browser, problems) =>
    goldenFrames(browser, problems, profileDir, {part: 3, at: '24', label: 'part three'}),
  'real-time': realTime,
  'fullscreen': fullscreenAndEscape,
  'page-manners': pageManners,
  'silent-clock': silentClock,
  'native-moment': nativeMoment,
  'smooth-frames': smoothFrames,
  'viewer': viewer,
  'context-loss': contextLoss,
  'dense-screen': denseScreen,
  'strict-policy': strictPolicy,
  'phone-bar': phoneBar,
  'accessibility': accessibility,
  'slow-network': slowNetwork,
};
if (!profileDir || !(checkName in checks) || !(engine in launchers)) {
  console.error('usage: browser_test.mjs ' + Object.keys(checks).join('|') +
                ' URL GOLDEN_DIR GOLDEN_TEST_SOURCE PROFILE_DIR [' +
                Object.keys(launchers).join('|') + ']');
  process.exit(2);
}

const problems = [];
const browser = await launchers[engine](profileDir);
try {
  await checks[checkName](browser, problems);
} catch (error) {
  fail('browser stage: ' + error.message);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
