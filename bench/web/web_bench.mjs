// The browser's figures: frame time of the busiest moments of part one (stars out) and part
// three (credits and the ring), drawn to the end a few hundred times in a row, with the WebGL
// work of one such frame; the page's start-up from navigation to its first frame; and the time
// from a click on the start question's answer to the first frame drawn. Every figure carries the
// machine's load average when it was taken. Prints one JSON object.
//
//   node web_bench.mjs http://127.0.0.1:PORT/ PROFILE_DIR FRAMES
import fs from 'node:fs';
import {launchChromium, openPage} from '../../tests/web/chromium.mjs';

const [baseUrl, profileDir, framesText] = process.argv.slice(2);
const frames = Number(framesText || 300);

// The moments of bench/frame/frame_bench.cpp: part, slide, animTime, levels, star updates.
const moments = {
  partOneWithStars: [1, 6, 33.0, 120, 110, 0, 40],
  partThree: [3, 5, 260.0, 0, 0, 0, 0],
};
// A frame slower than one and a half refreshes of a 60 Hz display is shown a refresh late.
const droppedAboveMs = 25;
const startupRuns = 3;
const answerRuns = 5;

function percentile(values, percent) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length * percent / 100)];
}

// The 1-minute load average: the machine is shared, so each figure says what it ran beside.
function load() {
  return Number(fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
}

const problems = [];
const browser = await launchChromium(profileDir);
const result = {frames};
try {
  // Start-up: navigation to the first frame shown, the question answered in advance, the page
  // and its data files from the local server (the browser's cache is empty: a fresh profile).
  const startups = [];
  for (let run = 0; run < startupRuns; run++) {
    const page = await openPage(browser, problems);
    await page.setCacheEnabled(false);
    await page.goto(baseUrl + '?window');
    await page.waitForFunction(() => (Module.davirizeFrames || []).length > 0, {timeout: 60000});
    startups.push(await page.evaluate(() => Module.davirizeFrames[0]));
    await page.close();
  }
  result.startupToFirstFrameMs = {median: percentile(startups, 50), runs: startups, load: load()};

  // The answer: a visitor clicks "No" as soon as the question shows; from that click to the
  // first frame drawn. The click's own time is taken in the page, by a listener that runs first.
  const answers = [];
  for (let run = 0; run < answerRuns; run++) {
    const page = await openPage(browser, problems);
    await page.setCacheEnabled(false);
    await page.goto(baseUrl);
    await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
    await page.evaluate(() => {
      window.addEventListener('click', () => { window.answeredAt = performance.now(); },
                              {capture: true, once: true});
    });
    await page.click('#question-buttons button[data-answer="no"]');
    await page.waitForFunction(() => (Module.davirizeFrames || []).length > 0, {timeout: 60000});
    answers.push(await page.evaluate(() => Module.davirizeFrames[0] - window.answeredAt));
    await page.close();
  }
  result.answerToFirstFrameMs = {median: percentile(answers, 50), runs: answers, load: load()};

  // A pass of WinMain's loop on show time before the held moment: the frame composed but not
  // rasterised, one tick, and the yield to the browser and back (Asyncify's unwind and rewind).
  {
    const page = await openPage(browser, problems);
    await page.goto(baseUrl + '?window&at=20');
    await page.waitForFunction(() => document.title === 'davirize at 20', {timeout: 180000});
    const passes = await page.evaluate(() => Module.davirizeQuickPasses);
    result.showTimePassMs = (passes.last - passes.first) / (passes.count - 1);
    await page.close();
  }

  const page = await openPage(browser, problems);
  await page.goto(baseUrl + '?window&at=0');
  await page.waitForFunction(() => document.title === 'davirize at 0', {timeout: 60000});
  for (const [name, moment] of Object.entries(moments)) {
    const measured = await page.evaluate((m, count) => {
      // The page exports malloc alone: these few bytes stay allocated for the page's life.
      const out = Module._malloc(count * 8);
      const counts = Module._malloc(16);
      const work = () => {
        Module._davirizeWebGLWork(counts);
        return Array.from(new Uint32Array(Module.HEAPU32.buffer, counts, 4));
      };
      const before = work();
      Module._davirizeTimeFrames(...m, count, out);
      const after = work();
      const times = Array.from(new Float64Array(Module.HEAPF64.buffer, out, count));
      // The counts wrap at 32 bits; a difference modulo 2^32 is exact.
      const perFrame = after.map((value, k) => ((value - before[k]) >>> 0) / count);
      return {times, perFrame};
    }, moment, frames);
    const times = measured.times;
    const [drawCalls, bufferUploads, bytesUploaded, stateChanges] = measured.perFrame;
    result[name] = {
      medianMs: percentile(times, 50),
      p90Ms: percentile(times, 90),
      droppedPercent: 100 * times.filter((t) => t > droppedAboveMs).length / times.length,
      load: load(),
      perFrame: {drawCalls, bufferUploads, bytesUploaded, stateChanges},
    };
  }
  await page.close();
} finally {
  await browser.close();
}
result.droppedAboveMs = droppedAboveMs;
result.consoleProblems = problems;
console.log(JSON.stringify(result));
