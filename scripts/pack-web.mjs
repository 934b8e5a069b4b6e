#!/usr/bin/env node
// Makes the folder a web host serves from what the browser build links: the game's files under versioned
// names (haul.<hash>.js, .wasm, .data: a name that changes whenever the file does, so browsers may keep
// them for a year), the page (index.html) and its service worker (sw.js) told those names and the files'
// sizes, the web app manifest and its icons, and beside every file that compresses its brotli (.br) and
// gzip (.gz) forms, made once here at the highest settings so that a host only has to pick one.
//
//   node scripts/pack-web.mjs --js F --wasm F --data F --page DIR --icons DIR [--privacy F] OUTDIR
//
// --page holds index.html, sw.js and manifest.webmanifest (as in app/web, or a packed folder: packing
// again replaces what an earlier packing wrote into them); --icons holds haul.svg, haul-192.png and
// haul-512.png; --privacy is the privacy policy's page the settings panel opens (privacy.html beside the
// page). OUTDIR is emptied of what an earlier packing put there.
// Also a module: pack(inputs, outDir) returns {version, files: {name: {bytes, br, gz}}}.

import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import zlib from "node:zlib";

// Marks around what the packing writes into the page and the service worker.
const pageBuild = /(<script id="haul-build" type="application\/json">)[^<]*(<\/script>)/;
const workerBuild = /(\/\*haul-build\*\/)[^]*?(\/\*end\*\/)/;
const compressible = /\.(html|js|mjs|wasm|data|svg|json|webmanifest)$/;

function hash(bytes) {
  return crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);
}

function replaceOnce(text, pattern, value, file) {
  if (!pattern.test(text)) throw new Error(`${file}: the mark the packing fills in is missing`);
  return text.replace(pattern, (_, open, close) => open + value + close);
}

export function pack({js, wasm, data, page, icons, privacy}, outDir) {
  const files = new Map();  // name in OUTDIR -> bytes
  const names = {};
  for (const [logical, source] of [["haul.js", js], ["haul.wasm", wasm], ["haul.data", data]]) {
    const bytes = fs.readFileSync(source);
    const ext = path.extname(logical);
    const name = `haul.${hash(bytes)}${ext}`;
    names[logical] = name;
    files.set(name, bytes);
  }
  files.set("icon.svg", fs.readFileSync(path.join(icons, "haul.svg")));
  for (const size of [192, 512]) files.set(`icon-${size}.png`, fs.readFileSync(path.join(icons, `haul-${size}.png`)));
  files.set("manifest.webmanifest", fs.readFileSync(path.join(page, "manifest.webmanifest")));
  if (privacy) files.set("privacy.html", fs.readFileSync(privacy));

  const sizes = {};
  for (const name of Object.values(names)) sizes[name] = files.get(name).length;
  const version = hash(Buffer.from([...files.entries()].map(([n, b]) => n + ":" + hash(b)).join("\n")));
  // The page: the names to load and the sizes the loading bar divides by (what arrives, decompressed).
  const index = replaceOnce(fs.readFileSync(path.join(page, "index.html"), "utf8"), pageBuild,
                            JSON.stringify({version, files: names, sizes}), "index.html");
  files.set("index.html", Buffer.from(index));
  // The service worker: what it keeps for playing offline (its own file is the browser's business).
  const kept = ["./", ...[...files.keys()].filter((n) => n !== "index.html").sort()];
  const worker = replaceOnce(fs.readFileSync(path.join(page, "sw.js"), "utf8"), workerBuild,
                             JSON.stringify({version, files: kept}), "sw.js");
  files.set("sw.js", Buffer.from(worker));

  fs.mkdirSync(outDir, {recursive: true});
  // What an earlier packing left: old versions and their compressed forms.
  for (const name of fs.readdirSync(outDir)) {
    const base = name.replace(/\.(br|gz)$/, "");
    if (/^haul\.[0-9a-f]{12}\.(js|wasm|data)$/.test(base) || files.has(base)) fs.rmSync(path.join(outDir, name));
  }
  const summary = {};
  for (const [name, bytes] of files) {
    fs.writeFileSync(path.join(outDir, name), bytes);
    summary[name] = {bytes: bytes.length};
    if (!compressible.test(name)) continue;
    const br = zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
    const gz = zlib.gzipSync(bytes, {level: 9});
    // A form that saves nothing is left out: the host sends the file as it is.
    if (br.length < bytes.length * 0.95) {
      fs.writeFileSync(path.join(outDir, name + ".br"), br);
      summary[name].br = br.length;
    }
    if (gz.length < bytes.length * 0.95) {
      fs.writeFileSync(path.join(outDir, name + ".gz"), gz);
      summary[name].gz = gz.length;
    }
  }
  return {version, names, files: summary};
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const options = {};
  let outDir = null;
  for (let i = 0; i < args.length; ++i) {
    const m = /^--(js|wasm|data|page|icons|privacy)$/.exec(args[i]);
    if (m && i + 1 < args.length) options[m[1]] = args[++i];
    else if (!outDir && !args[i].startsWith("--")) outDir = args[i];
    else outDir = null, i = args.length;
  }
  if (!outDir || ["js", "wasm", "data", "page", "icons"].some((k) => !options[k])) {
    console.error("usage: node scripts/pack-web.mjs --js F --wasm F --data F --page DIR --icons DIR [--privacy F] OUTDIR");
    process.exit(2);
  }
  try {
    const {files} = pack(options, outDir);
    const kib = (n) => (n / 1024).toFixed(0);
    let raw = 0, br = 0;
    for (const f of Object.values(files)) {
      raw += f.bytes;
      br += f.br || f.bytes;
    }
    console.log(`pack-web: ${outDir} (${kib(raw)} KiB, ${kib(br)} KiB with brotli)`);
  } catch (error) {
    console.error(`pack-web: ${error.message}`);
    process.exit(2);
  }
}
