#!/usr/bin/env node
// Serves a built web folder (scripts/build-web.sh OUTDIR) on 127.0.0.1 and prints the address to open.
//   node scripts/serve-web.mjs OUTDIR [PORT]      (PORT 0 or none: any free port)
// Also a module: serve(dir, port) resolves to {server, url, bytesSent}, for the browser test and the
// benchmark (bytesSent(): every byte written to every connection so far, headers included).
//
// What a static host of the folder should do, done here:
// - a file with a precompressed sibling (NAME.br, NAME.gz) is sent in the best form the request's
//   Accept-Encoding takes (brotli, then gzip, then as it is);
// - versioned names (a content hash in the name: haul.3f9c2a71d0.wasm) are kept by browsers for a year
//   without asking again; every other file (index.html, sw.js, the manifest) is asked for at each use and
//   answered "304 Not Modified" when the browser's copy (its ETag) is still the one here;
// - a file that cannot be opened (unreadable: 403; missing, vanished since it was found, or not a regular
//   file: 404) is answered, and one request's trouble never stops the server.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {pipeline} from "node:stream";
import {pathToFileURL} from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// haul.3f9c2a71d0.wasm: a name that changes whenever the file does.
export const versionedName = /\.[0-9a-f]{10,}\.[a-z0-9]+$/;

const encodings = [
  {name: "br", suffix: ".br"},
  {name: "gzip", suffix: ".gz"},
];

// The encodings the request takes (q > 0), by name.
function accepted(header) {
  const names = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name);
  }
  return names;
}

function statusOf(error) {
  if (error && (error.code === "EACCES" || error.code === "EPERM")) return 403;
  if (error && ["ENOENT", "ENOTDIR", "ELOOP", "ENAMETOOLONG", "EISDIR", "ENXIO"].includes(error.code)) return 404;
  return 500;
}

// Opens a regular file without following a link in its last part and without blocking on a FIFO; the
// status (403, 404) to answer when it cannot be had.
async function openRegular(file) {
  let handle;
  try {
    handle = await fs.promises.open(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW);
  } catch (error) {
    return {status: statusOf(error)};
  }
  try {
    const stat = await handle.stat();
    if (!stat.isFile()) {
      await handle.close();
      return {status: 404};
    }
    return {handle, stat};
  } catch (error) {
    await handle.close().catch(() => {});
    return {status: statusOf(error)};
  }
}

// The file a request names, inside the folder (no "..", no links out of it), or the status to answer.
function resolveInside(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return {status: 400};
  }
  if (name.includes("\0")) return {status: 400};
  if (name.endsWith("/")) name += "index.html";
  let real;
  try {
    real = fs.realpathSync(path.resolve(root, "." + name));
  } catch (error) {
    return {status: statusOf(error) === 403 ? 403 : 404};
  }
  if (!real.startsWith(root + path.sep)) return {status: 404};
  return {file: real};
}

function sendStatus(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, {"Content-Length": 0, "Cache-Control": "no-store"}).end();
}

async function answer(root, request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.setHeader("Allow", "GET, HEAD");
    sendStatus(response, 405);
    return;
  }
  const target = resolveInside(root, request.url);
  if (!target.file) {
    sendStatus(response, target.status);
    return;
  }
  const original = await openRegular(target.file);
  if (!original.handle) {
    sendStatus(response, original.status);
    return;
  }
  // The best form the browser takes; a sibling that cannot be opened is passed over.
  let chosen = {...original, encoding: null};
  const takes = accepted(request.headers["accept-encoding"]);
  for (const encoding of encodings) {
    if (!takes.has(encoding.name)) continue;
    const variant = await openRegular(target.file + encoding.suffix);
    if (!variant.handle) continue;
    chosen = {...variant, encoding: encoding.name};
    await original.handle.close();
    break;
  }
  const {handle, stat, encoding} = chosen;
  const headers = {
    "Content-Type": types[path.extname(target.file)] || "application/octet-stream",
    "Vary": "Accept-Encoding",
    "X-Content-Type-Options": "nosniff",
  };
  if (encoding) headers["Content-Encoding"] = encoding;
  let status = 200;
  if (versionedName.test(path.basename(target.file))) {
    headers["Cache-Control"] = "public, max-age=31536000, immutable";
  } else {
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    headers["Cache-Control"] = "no-cache";
    headers["ETag"] = etag;
    headers["Last-Modified"] = stat.mtime.toUTCString();
    const match = request.headers["if-none-match"];
    if (match && match.split(",").some((tag) => tag.trim().replace(/^W\//, "") === etag)) status = 304;
  }
  if (status === 304 || request.method === "HEAD") {
    await handle.close();
    if (status === 200) headers["Content-Length"] = stat.size;
    response.writeHead(status, headers).end();
    return;
  }
  headers["Content-Length"] = stat.size;
  response.writeHead(200, headers);
  // At most the bytes counted above: a file that grows meanwhile does not overrun the length sent, one
  // that shrinks ends the answer short (the browser sees a broken download, not a wrong file).
  const stream = handle.createReadStream({start: 0, end: Math.max(0, stat.size - 1), autoClose: true});
  if (stat.size === 0) {
    stream.destroy();
    response.end();
    return;
  }
  pipeline(stream, response, (error) => {
    if (error && !response.destroyed) response.destroy();
  });
}

export function serve(dir, port = 0) {
  const root = fs.realpathSync(path.resolve(dir));
  const server = http.createServer((request, response) => {
    answer(root, request, response).catch(() => sendStatus(response, 500));
  });
  // A malformed request or a client that goes away is that connection's end, not the server's.
  server.on("clientError", (_error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  let sent = 0;
  const connections = new Set();
  server.on("connection", (socket) => {
    connections.add(socket);
    socket.on("close", () => {
      sent += socket.bytesWritten;
      connections.delete(socket);
    });
  });
  const bytesSent = () => sent + [...connections].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve({server, url: `http://127.0.0.1:${server.address().port}/`, bytesSent});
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
