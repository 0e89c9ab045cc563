// Headless chromium as the browser stage and the web benchmarks use it: WebGL on the CPU
// (ANGLE over SwiftShader), a fresh profile, nothing that reaches for the network.
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.DAVIRIZE_CHROMIUM || '/usr/bin/chromium';

export async function launchChromium(profileDir) {
  return puppeteer.launch({
    executablePath: chromiumPath,
    userDataDir: profileDir,
    headless: true,
    args: [
      // Chromium refuses to start its sandbox as root (containers, CI).
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--use-gl=angle',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-extensions',
      // The page plays sound through a fake output when the machine has none.
      '--use-fake-ui-for-media-stream',
      // Frames and timers keep their pace while nobody looks at the headless window.
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
    ],
  });
}

// A page that records what the console and the page report as errors.
export async function openPage(browser, problems) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) =>
    problems.push('request failed: ' + request.url() + ' ' + (request.failure()?.errorText || '')));
  return page;
}

export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}
