// Plays level 1 in headless Chromium with the page's benchmark mode (?bench=FRAMES&msaa=0: the autopilot at
// the fixed frame time, every frame drawn and waited for, at 720 x 1280) and prints the page's figures as
// one JSON object: {"frames", "seconds", "fps", "width", "height", "msaa"}.
//   node bench/web/measure.mjs OUTDIR FRAMES

import {launchBrowser, openGame} from "../../tests/web/browser.mjs";

const [outDir, frames = "600"] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node bench/web/measure.mjs OUTDIR [FRAMES]");
  process.exit(2);
}
const session = await launchBrowser(outDir);
try {
  const page = await openGame(session, {width: 360, height: 640, query: `?bench=${Number(frames)}&msaa=0`});
  const handle = await page.waitForFunction(
      () => document.documentElement.dataset.bench || document.documentElement.dataset.status === "error",
      {timeout: 600000, polling: 250});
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
