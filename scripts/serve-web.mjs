#!/usr/bin/env node
// Serves a built web folder (scripts/build-web.sh OUTDIR) on 127.0.0.1 and prints the address to open.
//   node scripts/serve-web.mjs OUTDIR [PORT]      (PORT 0 or none: any free port)
// Also a module: serve(dir, port) resolves to {server, url}, for the browser test and the benchmark.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {pathToFileURL} from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
};

export function serve(dir, port = 0) {
  const root = fs.realpathSync(path.resolve(dir));
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    // Only files inside the folder: no "..", no links out of it.
    const file = path.resolve(root, "." + name);
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    if (!real.startsWith(root + path.sep) || !fs.statSync(real).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const size = fs.statSync(real).size;
    response.writeHead(200, {
      "Content-Type": types[path.extname(real)] || "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    fs.createReadStream(real).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, "index.html"))) {
    console.error("usage: node scripts/serve-web.mjs OUTDIR [PORT]   (OUTDIR holds index.html)");
    process.exit(2);
  }
  const {url} = await serve(dir, Number(port || 0));
  console.log(`Haul is served at ${url} (Ctrl+C stops it)`);
}
