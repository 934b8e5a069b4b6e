// What the browser test and the web benchmark share: the system's Chromium, headless, with WebGL 2 through
// SwiftShader, serving a built folder on 127.0.0.1, and reading the game's state from its page.

import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

import puppeteer from "puppeteer-core";

import {serve} from "../../scripts/serve-web.mjs";

// CHROMIUM, else the first chromium on PATH (users' browsers may live elsewhere than Debian's).
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set CHROMIUM)");
}

// Launches the browser and serves `outDir`. `problems` collects every console error, page error and WebGL
// error the pages report. `graphics`: "swiftshader" (Chromium's own software rasteriser, the default) or
// "system" (the system's OpenGL through EGL: Mesa's rasteriser here, as the native build draws with).
export async function launchBrowser(outDir, {graphics = "swiftshader"} = {}) {
  const {server, url, bytesSent} = await serve(outDir);
  const args = [
    ...(graphics === "system" ? ["--use-angle=gl-egl", "--ignore-gpu-blocklist"]
                              : ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]),
    // This machine's network is closed: no background connections, no updates, no sign-in.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root, so only then.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // A page busy drawing a slow benchmark answers late; the default of three minutes is too short on a loaded
  // two-core machine.
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 900000});
  return {browser, server, url, bytesSent, problems: []};
}

export function watch(page, problems) {
  page.on("console", (message) => {
    const text = message.text();
    if (message.type() === "error" || /GL_INVALID|WebGL: /.test(text)) problems.push(`console: ${text}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
}

// A page of a phone's size (CSS pixels at twice the density unless told) with a touch screen, on the game;
// what goes wrong on it goes to the session's problems.
export async function openGame(session, {width, height, deviceScaleFactor = 2, query = ""}) {
  const page = await session.browser.newPage();
  watch(page, session.problems);
  await page.setViewport({width, height, deviceScaleFactor, isMobile: true, hasTouch: true});
  await page.goto(session.url + query);
  return page;
}

// Polls the game's state (window.haul.state()) until `predicate` holds; throws naming `what` on timeout.
export async function waitForState(page, predicate, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await page.evaluate(() => (window.haul ? window.haul.state() : null));
    const status = await page.evaluate(() => document.documentElement.dataset.status);
    if (status === "error") throw new Error(`${what}: the page shows an error`);
    if (last && predicate(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${what}: not reached in ${timeoutMs / 1000} s (last state ${JSON.stringify(last)})`);
}

// A screenshot of the page and what is in it: size, and pixels near the game's colours.
export async function screenLook(page) {
  const png = await page.screenshot({type: "png"});
  const look = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const near = (r, g, b, tolerance) => {
      let n = 0;
      for (let i = 0; i < pixels.length; i += 4)
        if (Math.abs(pixels[i] - r) <= tolerance && Math.abs(pixels[i + 1] - g) <= tolerance &&
            Math.abs(pixels[i + 2] - b) <= tolerance)
          ++n;
      return n;
    };
    return {
      width: canvas.width,
      height: canvas.height,
      blue: near(0x2f, 0x80, 0xed, 40),
      red: near(0xeb, 0x57, 0x57, 40),
      white: near(0xff, 0xff, 0xff, 6),
      black: near(0, 0, 0, 10),
    };
  }, Buffer.from(png).toString("base64"));
  return {...look, png};
}

export const testsDir = path.dirname(fileURLToPath(import.meta.url));
