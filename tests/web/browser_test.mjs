// The web build in a real browser (tests/web/run.sh OUTDIR runs it): headless Chromium from the system,
// driven by puppeteer-core, on a phone-sized touch screen. The page loads with no error; the start screen
// shows the game's look; a tap starts level 1 and a drag of the rope end onto the leader wins it; Next stores
// the progress, and after a reload the game opens at level 2 with the money credited. Turning the phone and
// a mouse click keep it playable.
//
//   node tests/web/browser_test.mjs OUTDIR      (CHROMIUM=/path/to/chromium to use another browser)
//   HAUL_TEST_SCREENSHOTS=DIR keeps the screenshots there.

import fs from "node:fs";
import path from "node:path";

import {launchBrowser, openGame, screenLook, waitForState} from "./browser.mjs";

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

// A finger on the touch screen, held long enough for the game to see the press in a frame of its own.
async function tap(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await pause(120);
  await page.touchscreen.touchEnd();
}

// From the rope's end to the leader, following the leader on the screen, until the rope hooks him. The press
// waits for the camera to settle at its start station, as a player's eye does.
async function dragRopeOntoLeader(page) {
  let start = await waitForState(page, (s) => s.ropeEnd && s.leader, 30000, "the rope end can be dragged");
  for (;;) {
    await pause(300);
    const now = await page.evaluate(() => window.haul.state());
    if (Math.hypot(now.ropeEnd.x - start.ropeEnd.x, now.ropeEnd.y - start.ropeEnd.y) < 0.5) break;
    start = now;
  }
  let at = start.ropeEnd;
  await page.touchscreen.touchStart(at.x, at.y);
  for (let step = 1; step <= 120; ++step) {
    await pause(30);
    const s = await page.evaluate(() => window.haul.state());
    if (s.ropeHooked) break;
    const t = Math.min(1, step / 40);
    at = {x: start.ropeEnd.x + (s.leader.x - start.ropeEnd.x) * t, y: start.ropeEnd.y + (s.leader.y - start.ropeEnd.y) * t};
    await page.touchscreen.touchMove(at.x, at.y);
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

const session = await launchBrowser(outDir);
const {browser, server, problems} = session;
try {
  const page = await openGame(session, {width: 360, height: 640});
  const first = await waitForState(page, (s) => s.status === "start", 90000, "the start screen");
  check(first.scene === 1 && first.money === 0, `a new player starts at level 1 with no money (scene ${first.scene}, money ${first.money})`);
  let look = await screenLook(page);
  keep("web_start.png", look.png);
  expectLook(look, 720, 1280, "the start screen");

  // The level is played at a plain phone's pixel density and without multisampling: so the software
  // renderer this test draws with keeps a phone's frame rate (20 a second on two cores). At about 10 frames a
  // second the game itself plays differently: the pull ends early and the followers a gate adds are lost.
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await page.goto(session.url + "?msaa=0");
  await waitForState(page, (s) => s.status === "start", 90000, "the start screen without multisampling");

  await tap(page, {x: 180, y: 320});
  await waitForState(page, (s) => s.status === "playing", 10000, "a tap starts the level");
  check(true, "a touch tap starts level 1");
  const sound = await waitForState(page, (s) => s.sound !== "off", 5000, "the sound opens at the first touch");
  check(first.sound === "off" && sound.sound !== "closed",
        `the page's audio waits for the first touch, then opens (${first.sound}, then ${sound.sound})`);
  await dragRopeOntoLeader(page);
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
  check(panel.soundsPlayed > 0, `the level was heard (${panel.soundsPlayed} sounds played)`);

  await tap(page, panel.resultButton);
  await waitForState(page, (s) => s.scene === 2 && (s.status === "start" || s.status === "saved"), 20000,
                     "Next opens level 2");
  await waitForState(page, (s) => s.status === "saved", 20000, "the progress is stored");
  check(true, "Next stores the progress in the browser");

  await page.reload();
  const again = await waitForState(page, (s) => s.status === "start", 90000, "the start screen after a reload");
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
} catch (error) {
  check(false, String(error && error.stack ? error.stack : error));
} finally {
  await browser.close();
  server.close();
}

for (const p of problems) check(false, p);
check(problems.length === 0, "no console error, page error or WebGL error");
if (failures.length) {
  console.error(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log("browser test: all passed");
