// The browser's figures: frame time of the busiest moments of part one (stars out) and part
// three (credits and the ring), drawn to the end a few hundred times in a row, and the page's
// start-up from navigation to its first frame. Prints one JSON object.
//
//   node web_bench.mjs http://127.0.0.1:PORT/ PROFILE_DIR FRAMES
import {launchChromium, openPage} from '../../tests/web/chromium.mjs';

const [baseUrl, profileDir, framesText] = process.argv.slice(2);
const frames = Number(framesText || 300);

// The moments of bench/frame/frame_bench.cpp: part, slide, animTime, levels, star updates.
const moments = {
  partOneWithStars: [1, 6, 33.0, 120, 110, 0, 40],
  partThree: [3, 5, 260.0, 0, 0, 0, 0],
};

function percentile(values, percent) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length * percent / 100)];
}

const problems = [];
const browser = await launchChromium(profileDir);
const result = {frames};
try {
  // Start-up: navigation to the first frame shown, the question answered in advance, the page
  // and its data files from the local server (the browser's cache is empty: a fresh profile).
  const startups = [];
  for (let run = 0; run < 3; run++) {
    const page = await openPage(browser, problems);
    await page.setCacheEnabled(false);
    await page.goto(baseUrl + '?window');
    await page.waitForFunction(() => (Module.davirizeFrames || []).length > 0, {timeout: 60000});
    startups.push(await page.evaluate(() => Module.davirizeFrames[0]));
    await page.close();
  }
  result.startupToFirstFrameMs = {median: percentile(startups, 50), runs: startups};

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
    const times = await page.evaluate((m, count) => {
      const out = Module._malloc(count * 8);
      Module._davirizeTimeFrames(...m, count, out);
      const values = Array.from(new Float64Array(Module.HEAPF64.buffer, out, count));
      return values;
    }, moment, frames);
    result[name] = {medianMs: percentile(times, 50), p90Ms: percentile(times, 90)};
  }
  await page.close();
} finally {
  await browser.close();
}
result.consoleProblems = problems;
console.log(JSON.stringify(result));
