// The page server (scripts/serve-web.mjs) on a small folder of its own: what it answers for each kind of
// request, and that it goes on answering while files vanish, come back and turn unreadable under eight
// clients polling it. The server runs in a process of its own (as a user without root's right to read
// everything, when the test runs as root), so that a request that kills it shows as that process's death.
//
//   node tests/web/serve_test.mjs

import {spawn} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import zlib from "node:zlib";

const testsDir = path.dirname(fileURLToPath(import.meta.url));

const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok  " : "FAIL"} ${what}`);
  if (!condition) failures.push(what);
}

// A folder like a build's: index.html, a versioned file with its precompressed forms, and traps.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "haul-serve-"));
const outside = fs.mkdtempSync(path.join(os.tmpdir(), "haul-outside-"));
const page = "<!doctype html><title>Haul</title>" + "x".repeat(2000);
const wasm = Buffer.from("versioned bytes ".repeat(500));
fs.writeFileSync(path.join(dir, "index.html"), page);
fs.writeFileSync(path.join(dir, "haul.0123456789.wasm"), wasm);
fs.writeFileSync(path.join(dir, "haul.0123456789.wasm.br"), zlib.brotliCompressSync(wasm));
fs.writeFileSync(path.join(dir, "haul.0123456789.wasm.gz"), zlib.gzipSync(wasm));
fs.writeFileSync(path.join(dir, "locked.js"), "secret");
fs.writeFileSync(path.join(outside, "private.txt"), "outside");
fs.symlinkSync(path.join(outside, "private.txt"), path.join(dir, "link-out.txt"));
fs.mkdirSync(path.join(dir, "sub"));
const fifo = spawn("mkfifo", [path.join(dir, "pipe.data")]);
await new Promise((resolve) => fifo.on("exit", resolve));
for (let i = 0; i < 4; ++i) fs.writeFileSync(path.join(dir, `churn${i}.js`), "churn ".repeat(2000));

// Root reads a file whatever its mode says; the server then runs as "nobody", who has to ask like anyone.
const asRoot = process.getuid && process.getuid() === 0;
if (asRoot) {
  for (const d of [dir, outside]) {
    fs.chmodSync(d, 0o755);
    fs.chownSync(d, 65534, 65534);
    for (const name of fs.readdirSync(d)) fs.lchownSync(path.join(d, name), 65534, 65534);
  }
}
fs.chmodSync(path.join(dir, "locked.js"), 0o000);

const server = spawn(process.execPath, [path.join(testsDir, "../../scripts/serve-web.mjs"), dir, "0"], {
  stdio: ["ignore", "pipe", "inherit"],
  ...(asRoot ? {uid: 65534, gid: 65534} : {}),
});
let exited = null;
server.on("exit", (code, signal) => { exited = signal || code; });
const base = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
    if (m) resolve(m[0]);
  });
  server.on("exit", () => reject(new Error(`the server ended before it served (${exited})`)));
});

// One request; resolves to {status, headers, body} (the body as sent, still encoded).
function get(name, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request(base + name.replace(/^\//, ""), {method, headers, agent: false}, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
      response.on("error", reject);
    });
    request.on("error", reject);
    request.setTimeout(5000, () => request.destroy(new Error(`${name}: no answer in 5 s`)));
    request.end();
  });
}

try {
  const decoded = (r) => r.headers["content-encoding"] === "br" ? zlib.brotliDecompressSync(r.body)
                       : r.headers["content-encoding"] === "gzip" ? zlib.gunzipSync(r.body) : r.body;
  const cases = [
    {what: "brotli first when the browser takes it", name: "haul.0123456789.wasm",
     headers: {"accept-encoding": "gzip, deflate, br"}, status: 200, encoding: "br", body: wasm},
    {what: "gzip for a browser without brotli", name: "haul.0123456789.wasm",
     headers: {"accept-encoding": "gzip"}, status: 200, encoding: "gzip", body: wasm},
    {what: "brotli refused with q=0", name: "haul.0123456789.wasm",
     headers: {"accept-encoding": "br;q=0, gzip"}, status: 200, encoding: "gzip", body: wasm},
    {what: "as it is without Accept-Encoding", name: "haul.0123456789.wasm",
     headers: {}, status: 200, encoding: undefined, body: wasm},
    {what: "a file without compressed forms, as it is", name: "index.html",
     headers: {"accept-encoding": "br, gzip"}, status: 200, encoding: undefined, body: Buffer.from(page)},
    {what: "the folder's address is its index.html", name: "/", headers: {}, status: 200, body: Buffer.from(page)},
    {what: "an unreadable file", name: "locked.js", headers: {}, status: 403},
    {what: "a missing file", name: "missing.js", headers: {}, status: 404},
    {what: "a directory", name: "sub", headers: {}, status: 404},
    {what: "a FIFO (answered, not waited on)", name: "pipe.data", headers: {}, status: 404},
    {what: "a link out of the folder", name: "link-out.txt", headers: {}, status: 404},
    {what: "a way out with ..", name: "%2e%2e/" + path.basename(outside) + "/private.txt", headers: {}, status: 404},
    {what: "a NUL in the name", name: "index.html%00.js", headers: {}, status: 400},
    {what: "a broken escape", name: "%zz", headers: {}, status: 400},
  ];
  for (const c of cases) {
    const r = await get(c.name, c.headers);
    let ok = r.status === c.status;
    if (ok && c.body) ok = decoded(r).equals(c.body) && r.headers["content-encoding"] === c.encoding &&
                           Number(r.headers["content-length"]) === r.body.length;
    check(ok, `${c.what}: ${c.name} is ${r.status} ${r.headers["content-encoding"] || ""}`);
  }
  const post = await get("index.html", {}, "POST");
  check(post.status === 405 && post.headers.allow === "GET, HEAD", `a POST is refused (${post.status})`);
  const head = await get("haul.0123456789.wasm", {"accept-encoding": "br"}, "HEAD");
  check(head.status === 200 && head.body.length === 0 && Number(head.headers["content-length"]) > 0,
        `HEAD gives the length without the body (${head.headers["content-length"]})`);

  // Caching: versioned names for a year; the rest revalidated, and unchanged it costs no body.
  const versioned = await get("haul.0123456789.wasm", {"accept-encoding": "br"});
  check(/max-age=31536000/.test(versioned.headers["cache-control"]) && /immutable/.test(versioned.headers["cache-control"]),
        `a versioned name is kept a year (${versioned.headers["cache-control"]})`);
  check(versioned.headers.vary === "Accept-Encoding", "answers vary with Accept-Encoding");
  const first = await get("index.html");
  check(first.headers["cache-control"] === "no-cache" && first.headers.etag && first.headers["last-modified"],
        `index.html is revalidated (${first.headers["cache-control"]}, ETag ${first.headers.etag})`);
  const again = await get("index.html", {"if-none-match": first.headers.etag});
  check(again.status === 304 && again.body.length === 0, `an unchanged index.html is 304 with no body (${again.status})`);
  fs.writeFileSync(path.join(dir, "index.html"), page + "changed");
  fs.utimesSync(path.join(dir, "index.html"), new Date(), new Date(Date.now() + 5000));
  const changed = await get("index.html", {"if-none-match": first.headers.etag});
  check(changed.status === 200 && changed.body.toString().endsWith("changed"), `a changed index.html is sent again (${changed.status})`);

  // Under load: eight clients poll while files vanish between being found and being opened, come back,
  // turn unreadable and readable, and are truncated.
  const names = ["churn0.js", "churn1.js", "churn2.js", "churn3.js", "haul.0123456789.wasm", "index.html"];
  const seen = {};
  let errors = 0;
  let stop = false;
  const client = async () => {
    while (!stop) {
      const name = names[Math.floor(Math.random() * names.length)];
      try {
        const r = await get(name, {"accept-encoding": Math.random() < 0.5 ? "br, gzip" : ""});
        seen[r.status] = (seen[r.status] || 0) + 1;
      } catch {
        ++errors;  // a file cut short while it was sent: the connection ends, the server goes on
      }
    }
  };
  const churn = async () => {
    for (let round = 0; !stop; ++round) {
      // Each file goes through the five changes in order before the next one does: it is made again before
      // it turns unreadable (were files and changes taken in step, each file would meet its chmod while gone).
      const file = path.join(dir, `churn${Math.floor(round / 5) % 4}.js`);
      try {
        switch (round % 5) {
          case 0: fs.rmSync(file, {force: true}); break;
          case 1: fs.writeFileSync(file, "back ".repeat(3000)); break;
          case 2: fs.chmodSync(file, 0o000); break;
          case 3: fs.chmodSync(file, 0o644); break;
          case 4: fs.truncateSync(file, 10); break;
        }
        if (asRoot && fs.existsSync(file)) fs.chownSync(file, 65534, 65534);
      } catch {
        // the file was not there to change: the next round makes it again
      }
      await new Promise((resolve) => setImmediate(resolve));
    }
  };
  const clients = Array.from({length: 8}, client);
  const churner = churn();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  stop = true;
  await Promise.all([...clients, churner]);
  const statuses = Object.keys(seen).map(Number);
  const total = Object.values(seen).reduce((a, b) => a + b, 0);
  console.log(`     under load: ${total} answers ${JSON.stringify(seen)}, ${errors} cut short`);
  check(exited === null, `the server lives through the churn (${exited === null ? "running" : "ended: " + exited})`);
  check(statuses.every((s) => [200, 403, 404].includes(s)), `every answer is 200, 403 or 404 (${statuses})`);
  check(seen[200] > 0 && seen[403] > 0 && seen[404] > 0, "the churn met readable, unreadable and vanished files");
  const after = await get("index.html");
  check(after.status === 200, `after the churn the server still answers (${after.status})`);
} catch (error) {
  check(false, String(error && error.stack ? error.stack : error));
} finally {
  server.kill();
  fs.chmodSync(path.join(dir, "locked.js"), 0o644);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.rmSync(outside, {recursive: true, force: true});
}

if (failures.length) {
  console.error(`page server test: ${failures.length} failed`);
  process.exit(1);
}
console.log("page server test: all passed");
