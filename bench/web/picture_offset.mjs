// The picture against the sound on the page, plain and with ?smooth: for each frame presented in
// part one (drawn in part one, 0 to 11 s of music heard), the music moment its picture shows (the
// music position of the state drawn, blended between two ticks with ?smooth) minus the moment heard
// as it is presented (handed to the browser), and minus the moment heard as the browser's next
// animation frame begins (the page's present returns then, the frame on its way to the screen),
// on the clock the page's music back-end gives that run: the tick's samples' clock for the plain
// page (BASS_ChannelGetPosition), the clock a smooth run's show time follows for ?smooth
// (musicTimeHeard). The plain page is also given against that second clock, which moves between
// the audio output's steps. Mean, min and max in milliseconds, with the frame rate, how far each
// frame's moment moves beyond the time between two presents, and the load average. The frames are
// read by tests/web/presented_frames.mjs, in the probe's page.
//
//   node picture_offset.mjs http://127.0.0.1:PORT/ PROFILE_DIR [chromium|firefox]
import fs from 'node:fs';
import {launchChromium, openPage} from '../../tests/web/chromium.mjs';
import {launchFirefox} from '../../tests/web/firefox.mjs';
import {bytesPerSecond, framesUntil, median, pairsWithin, recordFrames, spread} from '../../tests/web/presented_frames.mjs';

const [baseUrl, profileDir, engine = 'chromium'] = process.argv.slice(2);
const launchers = {chromium: launchChromium, firefox: launchFirefox};
if (!profileDir || !(engine in launchers)) {
  console.error('usage: picture_offset.mjs URL PROFILE_DIR [chromium|firefox]');
  process.exit(2);
}

const partOneEndSeconds = 11;
const inPartOne = (frame) => frame.part === 1 && frame.heard > 0 && frame.heard <= partOneEndSeconds;

function load() {
  return fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
}

// Mean, min and max of `measure` over `items`, each extreme with the moment heard where it fell.
function line(label, items, measure, heardOf) {
  const values = items.map(measure);
  const s = spread(values);
  const at = (value) => (heardOf(items[values.indexOf(value)])).toFixed(3);
  return `${label}: mean ${s.mean.toFixed(2)} ms, min ${s.min.toFixed(2)} ms (at ${at(s.min)} s), ` +
         `max ${s.max.toFixed(2)} ms (at ${at(s.max)} s)`;
}

const problems = [];
const browser = await launchers[engine](profileDir);
let failed = false;
try {
  for (const [label, query, ownClock] of [['plain', '', 'heardByTicks'], ['?smooth', '?smooth', 'heard']]) {
    const page = await openPage(browser, problems);
    await page.goto(baseUrl + query);
    await page.waitForSelector('#question:not([hidden])', {timeout: 60000});
    await recordFrames(page);
    await page.click('#question-buttons button[data-answer="no"]');
    const {frames, problem} = await framesUntil(page, {heard: partOneEndSeconds + 0.2}, 120000);
    const silent = await page.$eval('#problems', (p) => /playing silent/.test(p.textContent));
    await page.close();
    if (problem) {
      console.log(`${engine} ${label}: the frames could not be read: ${problem}`);
      failed = true;
      continue;
    }
    const shown = frames.filter(inPartOne);
    const pairs = pairsWithin(frames, inPartOne);
    const moment = (frame) => frame.position / bytesPerSecond;
    const rate = 1000 / median(pairs.map(([a, b]) => b.presentedAt - a.presentedAt));
    const repeats = pairs.filter(([a, b]) => a.picture === b.picture).length;
    console.log(`${engine} ${label}: ${shown.length} frames of part one at ${rate.toFixed(1)} frames a second, ` +
                `${repeats} repeating the one before; ${silent ? 'the silent clock' : 'the audio clock'}; load ${load()}`);
    const heardAt = (frame) => frame.heard;
    const clockName = ownClock === 'heard' ? 'musicTimeHeard' : 'the tick\'s';
    const shownClock = ownClock === 'heard' ? 'heardShown' : 'heardShownByTicks';
    const reachedNextFrame = shown.filter((frame) => frame.heardShown !== undefined);
    console.log('  ' + line(`picture minus heard as presented, on its own clock (${clockName})`,
                            shown, (frame) => (moment(frame) - frame[ownClock]) * 1000, heardAt));
    console.log('  ' + line(`picture minus heard at the next animation frame, on its own clock (${clockName})`,
                            reachedNextFrame, (frame) => (moment(frame) - frame[shownClock]) * 1000, heardAt));
    if (ownClock !== 'heard') {
      console.log('  ' + line('picture minus heard as presented, on the clock between the output\'s steps',
                              shown, (frame) => (moment(frame) - frame.heard) * 1000, heardAt));
      console.log('  ' + line('picture minus heard at the next animation frame, on the clock between the output\'s steps',
                              reachedNextFrame, (frame) => (moment(frame) - frame.heardShown) * 1000, heardAt));
    }
    console.log('  ' + line('moment step minus the time between presents', pairs,
                            ([a, b]) => (moment(b) - moment(a)) * 1000 - (b.presentedAt - a.presentedAt),
                            ([, b]) => b.heard));
  }
} finally {
  await browser.close();
}
if (problems.length > 0) {
  console.log('console problems: ' + problems.join('; '));
  failed = true;
}
process.exit(failed ? 1 : 0);
