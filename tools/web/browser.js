// Drives the browser build in Debian's headless Chromium over --remote-debugging-pipe (no
// TCP port for the browser; the page itself is served on 127.0.0.1 by this script).
//
//   node tools/web/browser.js --dir build/web --profile DIR [options] VISIT...
//
// A VISIT is "scenario=NAME" (waits for the scenario's verdict inside the page), "play" (the
// game without a scenario) or "relaunch" (closes the browser; the next visit starts a new one
// on the same profile). Each visit may be followed by modifiers:
//   shot=FILE.png    screenshot after the visit, checked not to be blank
//   scene=NAME       start in that scene
//   wait=SECONDS     keep the page running this long before the screenshot
//   stick=DX,DY,S    hold the on-screen stick at (DX, DY) (-1..1, +y forward) for S seconds
//                    with touch events
//   fps=SECONDS      count the browser's frames for this long and print the rate (with stick=,
//                    during the hold: make the hold a second or more longer)
//   query=K=V&K=V    more URL parameters for the page (quality=low, timing=1, …)
//   before=EXPR      print a page expression's value (JSON) before the tap below
//   tap=X,Y          one tap at that pixel (a touch with --touch, else a mouse click)
//   after=EXPR       print a page expression's value half a second after the tap
//   expect=EXPR      then fail the visit unless that page expression is true
// Options: --size WxH (viewport), --touch (phone: touch emulation, mobile viewport),
//          --gesture-sound (sound waits for a user gesture, as in a normal browser; by
//          default the browser may start it without one),
//          --timeout SECONDS (per visit), --startup-limit MS (fail if the start-up screen
//          takes longer).
// Exit status: 0 all visits passed, 1 a visit failed, 2 the browser could not be driven.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const args = process.argv.slice(2);
const opt = { size: [1280, 720], touch: false, timeout: 90, startupLimit: 0, dir: '', profile: '' };
const visits = [];
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  if (a === '--dir') opt.dir = args[++i];
  else if (a === '--profile') opt.profile = args[++i];
  else if (a === '--size') opt.size = args[++i].split('x').map(Number);
  else if (a === '--touch') opt.touch = true;
  else if (a === '--gesture-sound') opt.gestureSound = true;
  else if (a === '--timeout') opt.timeout = Number(args[++i]);
  else if (a === '--startup-limit') opt.startupLimit = Number(args[++i]);
  else if (a.startsWith('scenario=')) visits.push({ scenario: a.slice(9) });
  else if (a === 'play') visits.push({ play: true });
  else if (a === 'relaunch') visits.push({ relaunch: true });
  else if (/^(shot|scene|wait|stick|fps|query|before|tap|after|expect)=/.test(a) && visits.length) {
    const k = a.slice(0, a.indexOf('=')), v = a.slice(a.indexOf('=') + 1);
    visits[visits.length - 1][k] = v;
  } else {
    console.error('browser.js: unknown argument ' + a);
    process.exit(2);
  }
}
if (!opt.dir || !opt.profile || !visits.length) {
  console.error('usage: node tools/web/browser.js --dir DIR --profile DIR VISIT...');
  process.exit(2);
}

// ---- A small static server for the build folder ----------------------------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.resolve(root, '.' + decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Chromium over the pipe ------------------------------------------------------------------
class Browser {
  constructor(profile) {
    this.proc = spawn(process.env.QB_CHROMIUM || 'chromium', [
      '--headless=new', '--no-sandbox',
      // WebGL 2 on the CPU (SwiftShader); QB_CHROMIUM_GL replaces these for other GL setups.
      ...(process.env.QB_CHROMIUM_GL !== undefined ? process.env.QB_CHROMIUM_GL.split(' ').filter(Boolean)
        : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']),
      '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${opt.size[0]},${opt.size[1]}`,
      ...(opt.gestureSound ? [] : ['--autoplay-policy=no-user-gesture-required']),
      '--no-first-run', '--no-default-browser-check',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});
    this.exited = new Promise((r) => this.proc.on('exit', r));
    this.next = 1; this.pending = new Map(); this.listeners = new Set(); this.buf = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      this.buf = Buffer.concat([this.buf, chunk]);
      let i;
      while ((i = this.buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(this.buf.subarray(0, i).toString('utf8'));
        this.buf = this.buf.subarray(i + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject } = this.pending.get(msg.id); this.pending.delete(msg.id);
          msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
        } else if (msg.method) for (const l of [...this.listeners]) l(msg);
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.proc.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async open() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    this.session = sessionId;
    await this.page('Runtime.enable');
    await this.page('Page.enable');
    await this.page('Emulation.setDeviceMetricsOverride',
      { width: opt.size[0], height: opt.size[1], deviceScaleFactor: 1, mobile: opt.touch,
        screenOrientation: { type: 'landscapePrimary', angle: opt.touch ? 90 : 0 } });
    if (opt.touch) await this.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  page(method, params) { return this.send(method, params, this.session); }
  async eval(expression, awaitPromise = false) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise });
    return r.result.value;
  }
  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]); } catch (e) {}
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
    this.proc.kill();
  }
}

// ---- PNG check: decoded enough to tell a picture from an empty screen ------------------------
function pngPixels(buf) {
  let p = 8, w = 0, h = 0, type = 0; const idat = [];
  while (p < buf.length) {
    const len = buf.readUInt32BE(p), kind = buf.toString('ascii', p + 4, p + 8), data = buf.subarray(p + 8, p + 8 + len);
    if (kind === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); type = data[9]; if (data[8] !== 8) throw new Error('not 8-bit'); }
    else if (kind === 'IDAT') idat.push(data);
    p += 12 + len;
  }
  const bpp = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!bpp) throw new Error('PNG colour type ' + type);
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * bpp, out = Buffer.alloc(h * stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0, b = y ? out[(y - 1) * stride + x] : 0,
            c = x >= bpp && y ? out[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const pp = a + b - c, pa = Math.abs(pp - a), pb = Math.abs(pp - b), pc = Math.abs(pp - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + x] = v & 255;
    }
  }
  return { w, h, bpp, out };
}
// Distinct colours (coarsely quantised) and the share of the most common one.
function pictureStats(png) {
  const { w, h, bpp, out } = pngPixels(png); const counts = new Map(); let n = 0;
  for (let y = 0; y < h; y += 4) for (let x = 0; x < w; x += 4) {
    const i = (y * w + x) * bpp, k = (out[i] >> 3) << 10 | (out[i + 1] >> 3) << 5 | (out[i + 2] >> 3);
    counts.set(k, (counts.get(k) || 0) + 1); ++n;
  }
  return { colours: counts.size, top: Math.max(...counts.values()) / n };
}

// CPU milliseconds (user + system) used so far by this profile's GPU process and its busiest
// page process: the work a frame takes, however loaded the machine is (Linux /proc only).
function processCpu(profile) {
  const out = {};
  let ticks = 100;
  try {
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      let cmd;
      try { cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch (e) { continue; }
      if (!cmd.includes(`--user-data-dir=${profile}`)) continue;
      const kind = /--type=gpu-process/.test(cmd) ? 'gpu' : /--type=renderer/.test(cmd) ? 'renderer' : '';
      if (!kind) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ms = (Number(f[11]) + Number(f[12])) * 1000 / ticks;
      out[kind] = Math.max(out[kind] || 0, ms);
    }
  } catch (e) {}
  return out;
}

// ---- Visits ---------------------------------------------------------------------------------
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function touchStick(b, dx, dy, seconds, beforeLift) {
  // The stick sits at the bottom left: centre 1.45 × its radius (13 % of the short side) in
  // from each edge. Press at its centre, slide to the offset, hold, lift.
  const [w, h] = opt.size, unit = Math.min(w, h), r = unit * 0.13, cx = r * 1.45, cy = h - r * 1.45;
  const at = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await b.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(cx, cy) });
  for (let i = 1; i <= 5; ++i) {
    await b.page('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(cx + dx * r * i / 5, cy - dy * r * i / 5) });
    await sleep(30);
  }
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    await sleep(250);
    await b.page('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(cx + dx * r + 0.5, cy - dy * r) });
  }
  if (beforeLift) await beforeLift();
  await b.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function visit(b, base, v, t0) {
  const q = new URLSearchParams();
  if (v.scenario) q.set('scenario', v.scenario);
  if (v.scene) q.set('scene', v.scene);
  for (const [k, val] of new URLSearchParams(v.query || '')) q.set(k, val);
  const url = base + '/index.html' + (q.toString() ? '?' + q : '');
  const label = v.scenario ? 'scenario ' + v.scenario : 'play' + (v.scene ? ' ' + v.scene : '');
  let verdict = null, running = null, failure = null;
  const onMsg = (m) => {
    if (m.sessionId !== b.session) return;
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' ');
      console.log(`[${((Date.now() - t0) / 1000).toFixed(2)}s] ${text}`);
      if (text.startsWith('QB-SCENARIO ')) verdict = text;
      if (text.startsWith('QB-RUNNING ')) running = Number(text.split(' ')[1]);
      if (text.startsWith('QB-ABORT') || text.startsWith('QB-ERROR')) failure = text;
    } else if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      failure = 'exception: ' + d.text + ' ' + ((d.exception || {}).description || '');
      console.log(failure);
    }
  };
  b.listeners.add(onMsg);
  try {
    console.log(`--- ${label}: ${url}`);
    await b.page('Page.navigate', { url });
    const deadline = Date.now() + opt.timeout * 1000;
    while (!failure && (v.scenario ? !verdict : running === null)) {
      if (Date.now() > deadline) { failure = 'timed out after ' + opt.timeout + ' s'; break; }
      await sleep(50);
    }
    if (!failure && running !== null) {
      console.log(`${label}: the game was running ${running} ms after the page started`);
      if (opt.startupLimit && running > opt.startupLimit)
        failure = `start-up took ${running} ms (limit ${opt.startupLimit} ms)`;
    }
    if (!failure && verdict && !verdict.startsWith('QB-SCENARIO PASS')) failure = verdict;
    if (!failure && v.wait) await sleep(1000 * Number(v.wait));
    let shotTaken = false;
    const takeShot = async () => {
      const shot = await b.page('Page.captureScreenshot', { format: 'png' });
      const png = Buffer.from(shot.data, 'base64');
      fs.writeFileSync(v.shot, png);
      const s = pictureStats(png);
      console.log(`${label}: screenshot ${v.shot}: ${s.colours} colours, the commonest covers ${(100 * s.top).toFixed(0)} %`);
      if (s.colours < 24 || s.top > 0.9) failure = 'the screenshot is blank';
      shotTaken = true;
    };
    const measureFps = async () => {
      const cpu0 = processCpu(opt.profile);
      await b.eval('Module.qbFrameStats && Module.qbFrameStats()');
      const fps = await b.eval(`new Promise((done) => { let n = 0; const t0 = performance.now();
        const f = () => { ++n; if (performance.now() - t0 < ${1000 * Number(v.fps)}) requestAnimationFrame(f);
          else done(n * 1000 / (performance.now() - t0)); }; requestAnimationFrame(f); })`, true);
      const st = await b.eval('Module.qbFrameStats ? Module.qbFrameStats() : {frames: 0, ms: 0}');
      const cpu1 = processCpu(opt.profile), frames = fps * Number(v.fps);
      const per = (k) => cpu0[k] !== undefined && cpu1[k] !== undefined && frames > 0
        ? ((cpu1[k] - cpu0[k]) / frames).toFixed(1) : '?';
      console.log(`${label}: ${fps.toFixed(1)} frames a second at ${opt.size[0]}x${opt.size[1]}` +
                  `${v.stick ? ' while the stick is held' : ''}; ` +
                  `${st.ms.toFixed(1)} ms a frame inside the game's callback; CPU time a frame: ` +
                  `GPU process ${per('gpu')} ms, page ${per('renderer')} ms`);
    };
    if (!failure && v.stick) {
      // With a screenshot asked for, it is taken while the finger still holds the stick; with
      // fps= the frames are counted during the hold (a moving scene), starting a second in.
      const [dx, dy, s] = v.stick.split(',').map(Number);
      const counting = v.fps ? sleep(1000).then(measureFps) : null;
      await touchStick(b, dx, dy, s, v.shot ? takeShot : null);
      if (counting) await counting;
    }
    const show = async (what, expr) => {
      const value = await b.eval(`(() => { try { return JSON.stringify(${expr}); } catch (e) { return 'error: ' + e; } })()`);
      console.log(`${label}: ${what} ${expr} = ${value}`);
    };
    if (!failure && v.before) await show('before the tap', v.before);
    if (!failure && v.tap) {
      const [x, y] = v.tap.split(',').map(Number);
      if (opt.touch) {
        const at = [{ x, y, id: 7, radiusX: 4, radiusY: 4, force: 1 }];
        await b.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
        await sleep(60);
        await b.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      } else {
        for (const type of ['mousePressed', 'mouseReleased'])
          await b.page('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
      }
      console.log(`${label}: tapped at ${x}, ${y}`);
      await sleep(500);
    }
    if (!failure && v.after) await show('after the tap', v.after);
    if (!failure && v.expect) {
      let ok = false;
      for (let i = 0; !ok && i < 40; ++i) { // up to 2 s: a promise may still be settling
        ok = await b.eval(`(() => { try { return !!(${v.expect}); } catch (e) { return false; } })()`);
        if (!ok) await sleep(50);
      }
      if (!ok) failure = 'expected ' + v.expect;
      else console.log(`${label}: as expected, ${v.expect}`);
    }
    if (!failure && v.fps && !v.stick) await measureFps();
    if (!failure && v.shot && !shotTaken) await takeShot();
    // Let the page's copy of the stored settings to IndexedDB finish before leaving.
    for (let i = 0; !failure && i < 100; ++i) {
      if (await b.eval('typeof Module === "undefined" || !Module.qbSyncBusy || !Module.qbSyncBusy()')) break;
      await sleep(50);
    }
  } finally {
    b.listeners.delete(onMsg);
  }
  console.log(`${label}: ${failure ? 'FAILED: ' + failure : 'passed'}`);
  return !failure;
}

(async () => {
  const server = await serve(opt.dir);
  const base = 'http://127.0.0.1:' + server.address().port;
  fs.mkdirSync(opt.profile, { recursive: true });
  const t0 = Date.now();
  let b = null, ok = true;
  const hard = setTimeout(() => { console.log('browser.js: hard time-out'); if (b) b.proc.kill(); process.exit(2); },
                          1000 * (opt.timeout + 30) * visits.length);
  try {
    for (const v of visits) {
      if (v.relaunch) { if (b) await b.close(); b = null; console.log('--- browser closed'); continue; }
      if (!b) { b = new Browser(opt.profile); await b.open(); }
      if (!(await visit(b, base, v, t0))) { ok = false; break; }
    }
  } catch (e) {
    console.log('browser.js: ' + e.message);
    ok = false;
    process.exitCode = 2;
  }
  if (b) await b.close();
  server.close();
  clearTimeout(hard);
  if (!process.exitCode) process.exitCode = ok ? 0 : 1;
})();
