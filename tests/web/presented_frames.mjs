// The frames a page of the probe presents, read in the page as they go to the browser: for each,
// the state it draws (its music position in bytes, part, clock and level, from the probe's
// wrapped renderFrame, tests/web/page_probe.cpp), the moment heard as it is presented and as the
// browser's next animation frame begins (when the page's present returns, the frame on its way to
// the screen), each on the clock a smooth run follows and on the one the tick samples, and a
// fingerprint of its picture. Used by the browser stage's smooth-frames check and by
// bench/web/picture_offset.mjs.
//
// A frame is presented when the program yields to the browser after drawing it: a microtask runs
// then, before the browser shows the canvas and clears its drawing buffer. The picture is read
// there without waiting for it: copied by the GPU into a pixel buffer (WebGL 2), with a fence
// that a later frame, or the end of the recording, finds passed, and only then taken and hashed.
// The frames go on at the pace they had; no read holds one up.

// The schedule's positions, in bytes of 16-bit stereo at 44.1 kHz.
export const bytesPerSecond = 176400;
export const partTwoStartSeconds = 0x001F82DC / bytesPerSecond;

// Runs in the page: listens to the probe from the next frame on, into window.davirizeRecord.
function listen() {
  const record = window.davirizeRecord = {frames: [], pending: [], spare: [], problem: null};
  // Readbacks not yet taken, at most: at the browser's frame rate a fence passes within a frame
  // or two, so a pile this high means the reads never come back.
  const pendingAllowed = 120;
  // The picture's digest, made by the browser's own code away from the page's thread (a hash in
  // script costs the page's thread a frame's time in some engines); the bytes are copied at once.
  record.hashing = 0;
  const digestInto = (entry, bytes) => {
    record.hashing += 1;
    crypto.subtle.digest('SHA-256', bytes).then((digest) => {
      entry.picture = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
      record.hashing -= 1;
    }, (error) => {
      entry.picture = null;
      record.problem = record.problem || 'the picture could not be hashed: ' + error;
      record.hashing -= 1;
    });
  };
  const context = () => typeof GL !== 'undefined' && GL.currentContext;
  // The reads whose fences have passed, oldest first.
  record.take = () => {
    const current = context();
    while (record.pending.length > 0) {
      const read = record.pending[0];
      const gl = read.gl;
      if (!current || current.GLctx !== gl || gl.isContextLost()) {
        record.pending.shift();
        read.entry.picture = null;
        record.problem = record.problem || 'the context went while a picture was read';
        continue;
      }
      if (gl.getSyncParameter(read.fence, gl.SYNC_STATUS) !== gl.SIGNALED) break;
      record.pending.shift();
      gl.deleteSync(read.fence);
      if (!record.scratch || record.scratch.length !== read.size) record.scratch = new Uint8Array(read.size);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, read.buffer);
      gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, record.scratch);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      digestInto(read.entry, record.scratch);
      record.spare.push(read);
    }
  };
  const readLater = (entry) => {
    const current = context();
    if (!current || current.version < 2 || current.GLctx.isContextLost()) {
      entry.picture = null;
      record.problem = record.problem || 'no WebGL 2 context: the pictures cannot be read without stalling the frames';
      return;
    }
    const gl = current.GLctx;
    const width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
    const size = width * height * 4;
    let read = record.spare.pop();
    if (read && (read.gl !== gl || read.size !== size)) {
      if (read.gl === gl) gl.deleteBuffer(read.buffer);
      read = null;
    }
    if (!read) {
      if (record.pending.length >= pendingAllowed) {
        entry.picture = null;
        record.problem = record.problem || `${pendingAllowed} pictures read and none came back`;
        return;
      }
      read = {gl, size, buffer: gl.createBuffer()};
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, read.buffer);
      gl.bufferData(gl.PIXEL_PACK_BUFFER, size, gl.STREAM_READ);
    } else {
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, read.buffer);
    }
    const framebuffer = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, 0);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, framebuffer);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    read.fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
    read.entry = entry;
    gl.flush();
    record.pending.push(read);
  };
  Module.davirizeFrameDrawn = (position, part, clock, level) => {
    const entry = {position, part, clock, level};
    record.frames.push(entry);
    queueMicrotask(() => {
      entry.presentedAt = performance.now();
      entry.heard = Module._davirizeSecondsHeard();
      entry.heardByTicks = Module._davirizeMusicSeconds();
      // The frame's draws, if the layer has not issued them yet (they go at this yield).
      Module._davirizeDrawQueued();
      record.take();
      readLater(entry);
      // The next frame's callbacks run the page's own first, which draws that frame: the moment
      // heard is taken back to the frame's start, on clocks that run at the real rate.
      requestAnimationFrame((frameStart) => {
        const since = (performance.now() - frameStart) / 1000;
        entry.shownAt = frameStart;
        entry.heardShown = Module._davirizeSecondsHeard() - since;
        entry.heardShownByTicks = Module._davirizeMusicSeconds() - since;
      });
    });
  };
}

// Runs in the page: the recording stops; resolves once every picture read has come back and the
// last frame's next animation frame has begun (a hidden page has none), or with the problem that
// kept one away.
function stop() {
  const record = window.davirizeRecord;
  Module.davirizeFrameDrawn = null;
  const last = record.frames[record.frames.length - 1];
  return new Promise((resolve) => {
    const look = () => {
      record.take();
      const lastShown = !last || last.heardShown !== undefined || document.hidden;
      if ((record.pending.length === 0 && record.hashing === 0 && lastShown) || record.problem) {
        resolve(record.problem);
        return;
      }
      setTimeout(look, 10);
    };
    look();
  });
}

// Starts recording the page's presented frames from its next frame on.
export async function recordFrames(page) {
  await page.evaluate(listen);
}

// Waits until a frame is presented with `heard` seconds heard or more, or drawn in part `part`
// or later, then stops and returns the frames presented and any problem in reading them.
export async function framesUntil(page, {heard = Infinity, part = Infinity}, timeoutMs) {
  await page.waitForFunction((heard, part) => window.davirizeRecord.frames.some(
      (frame) => frame.heard !== undefined && (frame.heard >= heard || frame.part >= part)),
      {timeout: timeoutMs, polling: 100}, heard, part);
  const problem = await page.evaluate(stop);
  const frames = await page.evaluate(() => window.davirizeRecord.frames.filter((frame) => frame.heard !== undefined)
      .map(({position, part, clock, level, presentedAt, heard, heardByTicks, shownAt, heardShown,
             heardShownByTicks, picture}) =>
        ({position, part, clock, level, presentedAt, heard, heardByTicks, shownAt, heardShown,
          heardShownByTicks, picture})));
  return {frames, problem};
}

// A frame in play in part one: drawn in part one, presented while 0.5 to 11 s of music are heard
// (after the sound has started, before part two comes near).
export function inPartOne(frame) {
  return frame.part === 1 && frame.heard >= 0.5 && frame.heard <= 11;
}

// The pairs of consecutive presented frames that both pass `within`.
export function pairsWithin(frames, within) {
  const result = [];
  for (let k = 1; k < frames.length; k++) {
    if (within(frames[k - 1]) && within(frames[k])) result.push([frames[k - 1], frames[k]]);
  }
  return result;
}

// Mean, min and max of a list of numbers.
export function spread(values) {
  if (values.length === 0) return {mean: NaN, min: NaN, max: NaN, count: 0};
  return {mean: values.reduce((a, b) => a + b, 0) / values.length, min: Math.min(...values),
          max: Math.max(...values), count: values.length};
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}
