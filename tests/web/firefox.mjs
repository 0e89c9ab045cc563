// Firefox ESR as the browser stage's second engine, driven over WebDriver BiDi. Headless Firefox
// gets no WebGL on these machines, so it runs as a visible window on the X display it is given
// (an Xvfb the check starts, where llvmpipe draws), with a fresh profile that reaches for nothing
// on the network. With no sound server its audio output never starts: the page's silent clock.
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const firefoxPath = process.env.DAVIRIZE_FIREFOX || '/usr/bin/firefox-esr';

export async function launchFirefox(profileDir) {
  return puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefoxPath,
    userDataDir: profileDir,
    headless: false,
    extraPrefsFirefox: {
      // WebGL from the software rasteriser: the virtual display has no GPU to offer.
      'webgl.force-enabled': true,
      'gfx.webrender.software': true,
      'layers.acceleration.force-enabled': false,
      // Nothing that reaches for the network, nothing that asks on first start.
      'app.update.enabled': false,
      'app.normandy.enabled': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'toolkit.telemetry.enabled': false,
      'extensions.update.enabled': false,
      'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      // Downloads go without a question into the profile's own folder, where the checks look.
      'browser.download.folderList': 2,
      'browser.download.dir': path.join(profileDir, 'downloads'),
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.alwaysOpenPanel': false,
      // Frames and timers keep their pace in a window nobody looks at.
      'dom.min_background_timeout_value': 4,
      'widget.windows.window_occlusion_tracking.enabled': false,
    },
  });
}
