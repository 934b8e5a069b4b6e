// The web build in a real browser (tests/web/run.sh OUTDIR runs it): headless Chromium from the system,
// driven by puppeteer-core, on a phone-sized touch screen.
//
// - A first visit loads with no error and shows the game's look; a tap starts level 1 and a drag of the rope
//   end onto the leader wins it. Meanwhile the browser's storage refuses the progress: the page says so, and
//   once the storage works again the next change is stored. Next, and a reload opens level 2 with the money.
// - Turned to landscape and clicked with a mouse the game goes on.
// - Offline (the server gone) the game starts from what the service worker kept and plays a level, in which
//   a turn of the phone lets go of the rope end mid-drag, and the graphics are lost and given back.
// - A new build on the server replaces the old one at the next start.
// - A browser without IndexedDB plays from memory and says that progress is not being saved; on a dense phone
//   with a notch, drawn at the lowest density, the game keeps inside the safe area, its picture and labels
//   are whole, and the first tap takes the whole screen upright (which ?fullscreen=0 turns off).
// - The vibration switch buzzes the phone when the player's rope catches.
//
//   node tests/web/browser_test.mjs OUTDIR      (CHROMIUM=/path/to/chromium to use another browser)
//   HAUL_TEST_SCREENSHOTS=DIR keeps the screenshots there.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {pack} from "../../scripts/pack-web.mjs";
import {serve} from "../../scripts/serve-web.mjs";
import {launchBrowser, openGame, screenLook, waitForState, watch} from "./browser.mjs";

const outDir = process.argv[2];
if (!outDir || !fs.existsSync(path.join(outDir, "index.html"))) {
  console.error("usage: node tests/web/browser_test.mjs OUTDIR   (a folder built by scripts/build-web.sh)");
  process.exit(2);
}

const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok  " : "FAIL"} ${what}`);
  if (!condition) failures.push(what);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const onStart = (s) => s.status === "start" || s.status === "saved";
const notSaving = "Progress is not being saved in this browser";

// A finger on the touch screen, held long enough for the game to see the press in a frame of its own.
async function tap(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await pause(120);
  await page.touchscreen.touchEnd();
}

// The rope's end once the camera has settled at its start station, as a player's eye waits for it.
async function settledRopeEnd(page) {
  let start = await waitForState(page, (s) => s.ropeEnd && s.leader, 30000, "the rope end can be dragged");
  for (;;) {
    await pause(300);
    const now = await page.evaluate(() => window.haul.state());
    if (Math.hypot(now.ropeEnd.x - start.ropeEnd.x, now.ropeEnd.y - start.ropeEnd.y) < 0.5) return now;
    start = now;
  }
}

// The game's state once it has run `frames` more frames: a finger that moves once every few frames drags the
// same way however fast the machine draws.
async function afterFrames(page, frames) {
  const from = (await page.evaluate(() => window.haul.state())).frame;
  for (;;) {
    await pause(15);
    const s = await page.evaluate(() => window.haul.state());
    if (s.frame >= from + frames || s.paused) return s;
  }
}

// From the rope's end to the leader, following the leader on the screen, until the rope hooks him.
async function dragRopeOntoLeader(page) {
  const start = await settledRopeEnd(page);
  await page.touchscreen.touchStart(start.ropeEnd.x, start.ropeEnd.y);
  for (let step = 1; step <= 120; ++step) {
    const s = await afterFrames(page, 2);
    if (s.ropeHooked) break;
    const t = Math.min(1, step / 40);
    await page.touchscreen.touchMove(start.ropeEnd.x + (s.leader.x - start.ropeEnd.x) * t,
                                     start.ropeEnd.y + (s.leader.y - start.ropeEnd.y) * t);
  }
  await page.touchscreen.touchEnd();
}

function keep(name, png) {
  const dir = process.env.HAUL_TEST_SCREENSHOTS;
  if (!dir) return;
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, name), png);
}

// The checks of the desktop's screenshot test: size, both sides' colours, the white panel, not black.
function expectLook(look, width, height, what) {
  const total = look.width * look.height;
  check(look.width === width && look.height === height, `${what}: ${look.width} x ${look.height} pixels`);
  check(look.blue > total / 200, `${what}: ally blue (${look.blue} pixels)`);
  check(look.red > total / 4000, `${what}: enemy red (${look.red} pixels)`);
  check(look.white > total / 20, `${what}: the white panel (${look.white} pixels)`);
  check(look.black < total / 2, `${what}: not a black frame`);
}

const noticeOf = (page) => page.evaluate(() => document.getElementById("notice").textContent);
const contextOf = (page) => page.evaluate(() => document.documentElement.dataset.context || "");

// The server's folder is swapped, or the server is gone: the next one listens on the same address, so the
// browser sees the same site (its service worker, its storage).
async function restartServer(session, dir) {
  session.server.closeAllConnections();
  await new Promise((resolve) => session.server.close(resolve));
  if (!dir) return;
  const {server} = await serve(dir, Number(new URL(session.url).port));
  session.server = server;
}

// A copy of the built folder as the next build would be: the same game with its code changed by a comment,
// packed again (new versioned names, a new service worker).
function nextBuild(from) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "haul-next-build-"));
  const build = JSON.parse(/<script id="haul-build" type="application\/json">([^<]*)</.exec(
      fs.readFileSync(path.join(from, "index.html"), "utf8"))[1]);
  const raw = path.join(dir, "raw");
  fs.mkdirSync(path.join(raw, "icons"), {recursive: true});
  fs.copyFileSync(path.join(from, build.files["haul.js"]), path.join(raw, "haul.js"));
  fs.appendFileSync(path.join(raw, "haul.js"), "\n// the next build\n");
  for (const name of ["index.html", "sw.js", "manifest.webmanifest"]) fs.copyFileSync(path.join(from, name), path.join(raw, name));
  fs.copyFileSync(path.join(from, "icon.svg"), path.join(raw, "icons", "haul.svg"));
  for (const size of [192, 512]) fs.copyFileSync(path.join(from, `icon-${size}.png`), path.join(raw, "icons", `haul-${size}.png`));
  const {version} = pack({js: path.join(raw, "haul.js"), wasm: path.join(from, build.files["haul.wasm"]),
                          data: path.join(from, build.files["haul.data"]), page: raw, icons: path.join(raw, "icons")},
                         path.join(dir, "page"));
  return {dir, page: path.join(dir, "page"), version, oldVersion: build.version};
}

const session = await launchBrowser(outDir);
const {browser, problems} = session;
const temporary = [];
try {
  const page = await openGame(session, {width: 360, height: 640});
  const first = await waitForState(page, onStart, 90000, "the start screen");
  check(first.scene === 1 && first.money === 0, `a new player starts at level 1 with no money (scene ${first.scene}, money ${first.money})`);
  check(first.pixelRatio === 1.5 && first.samples === 4,
        `a phone of 2 device pixels a CSS pixel starts at 1.5 with 4 samples (${first.pixelRatio}, ${first.samples})`);
  let look = await screenLook(page);
  keep("web_start.png", look.png);
  expectLook(look, 720, 1280, "the start screen");

  // The level is played at a plain phone's pixel density and without multisampling: so the software
  // renderer this test draws with keeps a phone's frame rate (20 a second on two cores). At about 10 frames a
  // second the game itself plays differently: the pull ends early and the followers a gate adds are lost.
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await page.evaluateOnNewDocument(() => {
    window.haulTestBuzzes = [];
    navigator.vibrate = (ms) => { window.haulTestBuzzes.push(ms); return true; };
  });
  await page.goto(session.url + "?msaa=0&fullscreen=0");
  await waitForState(page, onStart, 90000, "the start screen without multisampling");
  // The browser's storage fails from here: every write is refused.
  await page.evaluate(() => {
    window.haulTestPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException("the disk is full", "QuotaExceededError"); };
  });

  await tap(page, {x: 180, y: 320});
  await waitForState(page, (s) => s.status === "playing", 10000, "a tap starts the level");
  check(true, "a touch tap starts level 1");
  check(!(await page.evaluate(() => !!document.fullscreenElement)), "with ?fullscreen=0 the tap leaves the page as it is");
  const sound = await waitForState(page, (s) => s.sound !== "off", 5000, "the sound opens at the first touch");
  check(first.sound === "off" && sound.sound !== "closed",
        `the page's audio waits for the first touch, then opens (${first.sound}, then ${sound.sound})`);
  await dragRopeOntoLeader(page);
  // The first press dismissed the tutorial, which is written down, and refused.
  await page.waitForFunction((text) => document.getElementById("notice").textContent === text, {timeout: 15000}, notSaving);
  check(true, `a refused write is said on the screen: "${notSaving}"`);
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.haulTestPut; });
  // The crowd on its way through the gates (the README's picture of the browser).
  await waitForState(page, (s) => s.ally > first.ally || s.status !== "playing", 60000, "the first gate");
  keep("web_play.png", await page.screenshot({type: "png"}));
  let largest = 0;
  const won = await waitForState(page, (s) => {
    largest = Math.max(largest, s.ally);
    return s.status === "win" || s.status === "lose";
  }, 180000, "the battle");
  check(largest > first.ally, `the gates grew the crowd (${first.ally} followers, then up to ${largest})`);
  check(won.status === "win", `the drag onto the leader wins level 1 (${won.status})`);
  const panel = await waitForState(page, (s) => s.resultButton, 15000, "the result panel");
  look = await screenLook(page);
  keep("web_win.png", look.png);
  check(panel.money > 0, `the win is credited (money ${panel.money})`);
  check(panel.soundsPlayed > 0, `the level was heard (${panel.soundsPlayed} sounds played, made by the page)`);
  const buzzes = await page.evaluate(() => window.haulTestBuzzes);
  check(buzzes.length === 1, `the rope's catch buzzed the phone (${JSON.stringify(buzzes)})`);
  await page.waitForFunction(() => document.getElementById("notice").textContent === "", {timeout: 15000});
  check(true, "the win's change is stored once the storage works again, and the notice goes");

  await tap(page, panel.resultButton);
  await waitForState(page, (s) => s.scene === 2 && onStart(s), 20000, "Next opens level 2");
  await waitForState(page, (s) => s.status === "saved", 20000, "the progress is stored");
  check(true, "Next stores the progress in the browser");

  await page.reload();
  const again = await waitForState(page, onStart, 90000, "the start screen after a reload");
  check(again.scene === 2, `after a reload the game opens at level 2 (scene ${again.scene})`);
  check(again.money === panel.money, `after a reload the money is still credited (${again.money})`);

  // The phone turns: the canvas follows, and the game goes on in landscape.
  await page.setViewport({width: 640, height: 360, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await pause(1500);
  const turned = await page.evaluate(() => window.haul.state());
  check(turned.width < turned.height && turned.height === 360,
        `turned to landscape, the game keeps a portrait column of the screen's height (${turned.width} x ${turned.height})`);
  look = await screenLook(page);
  keep("web_landscape.png", look.png);
  check(look.blue > 200 && look.white > 2000, "turned to landscape, the game still shows");
  // A mouse plays as a finger does.
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.mouse.move(box.x, box.y);
  await page.mouse.down();
  await pause(120);
  await page.mouse.up();
  await waitForState(page, (s) => s.status === "playing", 10000, "a mouse click starts level 2");
  check(true, "a mouse click starts level 2");

  // Offline: the server is gone; the service worker kept the game at the first visit.
  const kept = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return {names, files: (await cache.keys()).length, controlled: !!navigator.serviceWorker.controller};
  });
  check(kept.names.length === 1 && kept.files >= 8 && kept.controlled,
        `the service worker keeps the game (${kept.names}: ${kept.files} files)`);
  await restartServer(session, null);
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await page.reload();
  const offline = await waitForState(page, onStart, 90000, "the start screen offline");
  check(offline.scene === 2, `offline, the game starts at level 2 as stored (scene ${offline.scene})`);
  await tap(page, {x: 180, y: 320});
  await waitForState(page, (s) => s.status === "playing", 10000, "a tap starts level 2 offline");

  // Mid-drag the phone turns: the finger no longer holds the rope end, which stays where it was left.
  const start = await settledRopeEnd(page);
  await page.touchscreen.touchStart(start.ropeEnd.x, start.ropeEnd.y);
  for (let step = 1; step <= 10; ++step) {
    await pause(40);
    await page.touchscreen.touchMove(start.ropeEnd.x + (start.leader.x - start.ropeEnd.x) * step / 40,
                                     start.ropeEnd.y + (start.leader.y - start.ropeEnd.y) * step / 40);
  }
  const dragging = await page.evaluate(() => window.haul.state());
  check(dragging.held, "the rope end is held");
  await page.setViewport({width: 640, height: 360, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  const released = await waitForState(page, (s) => !s.held, 5000, "the turn lets go of the rope end");
  check(!released.held && !released.ropeHooked, "turning the phone mid-drag lets go of the rope end");
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await pause(300);
  const left = await page.evaluate(() => window.haul.state());
  await page.touchscreen.touchMove(left.leader.x, left.leader.y);
  await pause(400);
  const after = await page.evaluate(() => window.haul.state());
  await page.touchscreen.touchEnd();
  check(!after.held && !after.ropeHooked && Math.hypot(after.ropeEnd.x - left.ropeEnd.x, after.ropeEnd.y - left.ropeEnd.y) < 2,
        "the finger that held it moves it no more");
  await dragRopeOntoLeader(page);
  await waitForState(page, (s) => s.ropeHooked, 10000, "a new drag hooks the leader");

  // The browser takes the graphics away mid-level and gives them back: the game waits for a tap.
  await page.evaluate(() => {
    window.haulTestLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.haulTestLose.loseContext();
  });
  const lost = await waitForState(page, (s) => s.paused, 5000, "a lost context pauses the game");
  check((await contextOf(page)) === "lost", "the page knows the graphics are lost");
  check(await page.evaluate(() => getComputedStyle(document.getElementById("resume")).display !== "none" &&
                                  document.getElementById("resume").textContent === "Tap to resume"),
        'the page says "Tap to resume"');
  await pause(600);
  const still = await page.evaluate(() => window.haul.state());
  check(still.paused && still.ally === lost.ally && Math.abs(still.leader.y - lost.leader.y) < 0.5,
        "nothing moves while the graphics are lost");
  await page.evaluate(() => window.haulTestLose.restoreContext());
  const restored = await waitForState(page, (s) => s.renderers === 2, 10000, "the renderer made again");
  check(restored.paused && (await contextOf(page)) === "restored", "given back, the game waits for a tap");
  await tap(page, {x: 180, y: 600});
  await waitForState(page, (s) => !s.paused, 5000, "a tap resumes");
  check((await contextOf(page)) === "", "a tap resumes the game");
  await pause(500);
  look = await screenLook(page);
  keep("web_restored.png", look.png);
  check(look.blue > 200 && look.red > 20 && look.black < look.width * look.height / 2,
        `after the graphics came back the level is drawn again (${look.blue} blue, ${look.red} red pixels)`);
  const ended = await waitForState(page, (s) => s.status === "win" || s.status === "lose", 180000, "level 2's end");
  check(true, `offline, level 2 plays to its end (${ended.status})`);

  // The next build goes up: the next start runs it, and the old build's files are dropped.
  const next = nextBuild(outDir);
  temporary.push(next.dir);
  await restartServer(session, next.page);
  await page.reload();
  await waitForState(page, onStart, 90000, "the start screen of the next build");
  const running = await page.evaluate(() => window.haul.build.version);
  check(running === next.version && running !== next.oldVersion, `the next start runs the new build (${running})`);
  const cacheNames = await page.evaluate(async () => {
    for (let i = 0; i < 100; ++i) {
      const names = await caches.keys();
      if (names.length === 1 && names[0] === "haul-" + window.haul.build.version) return names;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return caches.keys();
  });
  check(cacheNames.length === 1 && cacheNames[0] === "haul-" + next.version, `the new build's files replace the old (${cacheNames})`);

  // A dense phone with a notch and a home bar, with no storage at all, drawn at the lowest density.
  const bare = await browser.createBrowserContext();
  const phone = await bare.newPage();
  watch(phone, problems);
  await phone.evaluateOnNewDocument(() => { Object.defineProperty(window, "indexedDB", {value: undefined}); });
  await phone.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const cdp = await phone.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", {insets: {top: 47, bottom: 34, left: 0, right: 0}});
  await phone.goto(session.url + "?msaa=0&pixelratio=1");
  const memory = await waitForState(phone, (s) => s.status === "start", 90000, "the start screen without storage");
  check(!memory.storage && (await noticeOf(phone)) === notSaving,
        `without IndexedDB the game starts and says "${await noticeOf(phone)}"`);
  const area = await phone.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return {top: r.top, bottom: r.bottom};
  });
  check(area.top >= 47 && area.bottom <= 844 - 34, `the game keeps inside the safe area (${area.top} to ${area.bottom})`);
  check(memory.pixelRatio === 1 && memory.width === 390 && memory.height === 844 - 47 - 34,
        `at the lowest density, one pixel a CSS pixel (${memory.width} x ${memory.height})`);
  await pause(1000);
  look = await screenLook(phone);
  keep("web_floor.png", look.png);
  expectLook(look, 1170, 2532, "the start screen at the lowest density");
  await tap(phone, {x: 195, y: 500});
  await waitForState(phone, (s) => s.status === "playing", 10000, "a tap starts the level without storage");
  check(true, "without IndexedDB the level plays");
  const screenTaken = await phone.evaluate(async () => {
    for (let i = 0; i < 20 && !document.fullscreenElement; ++i) await new Promise((r) => setTimeout(r, 100));
    return {fullscreen: !!document.fullscreenElement, orientation: screen.orientation && screen.orientation.type};
  });
  check(screenTaken.fullscreen && /^portrait/.test(screenTaken.orientation),
        `the first tap takes the whole screen, upright (${JSON.stringify(screenTaken)})`);
  await bare.close();
} catch (error) {
  check(false, String(error && error.stack ? error.stack : error));
} finally {
  await browser.close();
  session.server.close();
  for (const dir of temporary) fs.rmSync(dir, {recursive: true, force: true});
}

// Chromium says so when a page asks a service worker for a file it does not have; offline that is expected.
const expected = (p) => /Failed to load resource: net::ERR_(CONNECTION_REFUSED|FAILED|INTERNET_DISCONNECTED)/.test(p);
for (const p of problems.filter(expected)) console.log(`     (offline, as expected) ${p}`);
for (const p of problems.filter((p) => !expected(p))) check(false, p);
check(problems.filter((p) => !expected(p)).length === 0, "no console error, page error or WebGL error");
if (failures.length) {
  console.error(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log("browser test: all passed");
