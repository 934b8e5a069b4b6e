// Plays level 1 in headless Chromium with the page's benchmark mode (?bench=FRAMES: the autopilot at the
// fixed frame time, every frame drawn and waited for) and prints the page's figures as one JSON object:
// {"frames", "seconds", "fps", "width", "height", "msaa", "pixelRatio"}.
//   node bench/web/measure.mjs OUTDIR FRAMES [--screen WxH@DPR] [--options QUERY] [--graphics system]
// --screen: the page's size in CSS pixels and its device pixels a CSS pixel (360x640@2 by default);
// --options: more of the page's options ("pixelratio=2&msaa=0", the default: a fixed 720 x 1280 without
// multisampling; "" leaves both to the page's adaptive quality); --graphics system: the system's OpenGL
// (Mesa) instead of Chromium's own rasteriser.

import {launchBrowser, openGame} from "../../tests/web/browser.mjs";

const args = process.argv.slice(2);
const [outDir, frames = "600"] = args.filter((a, i) => !a.startsWith("--") && !(i > 0 && args[i - 1].startsWith("--")));
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
if (!outDir) {
  console.error("usage: node bench/web/measure.mjs OUTDIR FRAMES [--screen WxH@DPR] [--options QUERY] [--graphics system]");
  process.exit(2);
}
const [, width, height, dpr] = /^(\d+)x(\d+)@([\d.]+)$/.exec(option("screen", "360x640@2"));
const extra = option("options", "pixelratio=2&msaa=0");
const session = await launchBrowser(outDir, {graphics: option("graphics", "swiftshader")});
try {
  const page = await openGame(session, {width: Number(width), height: Number(height), deviceScaleFactor: Number(dpr),
                                        query: `?bench=${Number(frames)}${extra ? "&" + extra : ""}`});
  const handle = await page.waitForFunction(
      () => document.documentElement.dataset.bench || document.documentElement.dataset.status === "error",
      {timeout: 900000, polling: 250});
  const result = await handle.jsonValue();
  if (result === true || session.problems.length) {
    console.error("bench/web: the page failed:", session.problems.join("; ") || "data-status is error");
    process.exit(1);
  }
  console.log(result);
} finally {
  await session.browser.close();
  session.server.close();
}
