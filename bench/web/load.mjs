// The page's loading figures in headless Chromium on a phone's screen (390 x 844 CSS pixels, three device
// pixels each), served by scripts/serve-web.mjs with the packed folder's compressed forms. Prints one JSON
// object: {"firstDownload", "repeatDownload" (bytes written by the server: a first visit until the service
// worker keeps the game, and the visit after it until the start screen), "start4g", "start3g" (ms from the
// page's request to its start screen over Chromium's throttled links, each the median of `runs` first
// visits in fresh profiles)}.
//   node bench/web/load.mjs OUTDIR [RUNS]

import {launchBrowser, watch} from "../../tests/web/browser.mjs";

const [outDir, runs = "3"] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node bench/web/load.mjs OUTDIR [RUNS]");
  process.exit(2);
}

// Bits a second and the round trip's latency, as phone links are commonly modelled.
const links = {
  "4g": {latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8},
  "3g": {latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8},
};

async function open(context, session, link) {
  const page = await context.newPage();
  watch(page, session.problems);
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  if (link) {
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {offline: false, ...link});
  }
  // When the start screen first shows, on the page's own clock (0: the navigation's start).
  await page.evaluateOnNewDocument(() => {
    new MutationObserver(() => {
      const status = document.documentElement.dataset.status;
      if ((status === "start" || status === "saved") && !window.haulStartMs) window.haulStartMs = performance.now();
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ["data-status"]});
  });
  return page;
}

async function startMs(page, url) {
  await page.goto(url);
  const handle = await page.waitForFunction(
      () => window.haulStartMs || document.documentElement.dataset.status === "error", {timeout: 120000, polling: 20});
  const ms = await handle.jsonValue();
  if (ms === true) throw new Error("the page shows an error");
  return ms;
}

const session = await launchBrowser(outDir);
try {
  const result = {};
  // First visit, then the next one: what goes over the wire.
  {
    const context = await session.browser.createBrowserContext();
    const page = await open(context, session, null);
    const before = session.bytesSent();
    await startMs(page, session.url);
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
      return registration.active.state;
    });
    result.firstDownload = session.bytesSent() - before;
    await page.close();
    const again = await open(context, session, null);
    const between = session.bytesSent();
    await startMs(again, session.url);
    result.repeatDownload = session.bytesSent() - between;
    await context.close();
  }
  for (const [name, link] of Object.entries(links)) {
    const times = [];
    for (let i = 0; i < Number(runs); ++i) {
      const context = await session.browser.createBrowserContext();
      times.push(await startMs(await open(context, session, link), session.url));
      await context.close();
    }
    times.sort((a, b) => a - b);
    result["start" + name] = times[Math.floor(times.length / 2)];
    result["start" + name + "All"] = times;
  }
  if (session.problems.length) throw new Error(session.problems.join("; "));
  console.log(JSON.stringify(result));
} finally {
  await session.browser.close();
  session.server.close();
}
