#!/usr/bin/env python3
"""Puts the compiled page together as it is served: the game's files under names that carry their content
hash (so a host may keep them for ever), the page that names them, the web app manifest and its icons, the
service worker that keeps the build for offline play, and brotli and gzip copies beside each file worth
compressing.

    web_dist.py GAME_BUILD PAGE_SOURCES DIST [--brotli-quality N]
"""

import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_icons  # noqa: E402

def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{content_hash(data)}{ext}"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def compress(path, quality):
    with open(path, "rb") as f:
        data = f.read()
    # mtime 0: the same build gives the same bytes.
    write(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
    subprocess.run(["brotli", "-f", "-q", str(quality), "-o", path + ".br", path], check=True)
    return os.path.getsize(path + ".br")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("page")
    parser.add_argument("dist")
    parser.add_argument("--brotli-quality", type=int, default=11)
    args = parser.parse_args()

    if os.path.isdir(args.dist):
        shutil.rmtree(args.dist)
    os.makedirs(args.dist)

    files = {}  # name the game asks for -> name served
    raw_sizes = {}
    for name in ("quarrow.js", "quarrow.wasm", "quarrow.data"):
        with open(os.path.join(args.game, name), "rb") as f:
            data = f.read()
        files[name] = hashed_name(name, data)
        raw_sizes[name] = len(data)
        write(os.path.join(args.dist, files[name]), data)

    icons = []
    for size in (192, 512):
        for maskable in (False, True):
            data = web_icons.png(size, maskable)
            name = hashed_name(f"icon-{'maskable-' if maskable else ''}{size}.png", data)
            write(os.path.join(args.dist, name), data)
            icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                          "purpose": "maskable" if maskable else "any"})

    with open(os.path.join(args.page, "manifest.json")) as f:
        manifest = json.load(f)
    manifest["icons"] = icons
    write(os.path.join(args.dist, "manifest.webmanifest"), (json.dumps(manifest, indent=2) + "\n").encode())

    # Compressed first: the loading bar weighs each download by what goes over the wire.
    sizes = {}
    with concurrent.futures.ThreadPoolExecutor() as pool:
        jobs = {name: pool.submit(compress, os.path.join(args.dist, served), args.brotli_quality)
                for name, served in files.items()}
        for name, job in jobs.items():
            sizes[name] = job.result()

    with open(os.path.join(args.page, "index.html"), encoding="utf-8") as f:
        index = f.read()
    with open(os.path.join(args.page, "service-worker.js"), encoding="utf-8") as f:
        worker = f.read()
    # Any change to what is served makes a new build, whose worker replaces the old one's cache.
    build = content_hash(json.dumps([sorted(files.values()), [i["src"] for i in icons], manifest, index, worker]).encode())
    page_files = {"files": files, "sizes": sizes, "rawSizes": raw_sizes, "build": build}
    index = index.replace("@QUARROW_FILES@", json.dumps(page_files, separators=(",", ":")))
    index = index.replace("@QUARROW_SCRIPT@", files["quarrow.js"])
    index = index.replace("@QUARROW_ICON@", icons[0]["src"])
    write(os.path.join(args.dist, "index.html"), index.encode())

    # The worker's own name stays the same, so that the browser finds the next build's worker there.
    kept = ["./", "manifest.webmanifest"] + sorted(files.values()) + [i["src"] for i in icons]
    worker = worker.replace("@QUARROW_BUILD@", json.dumps(build))
    worker = worker.replace("@QUARROW_KEPT@", json.dumps(kept))
    write(os.path.join(args.dist, "service-worker.js"), worker.encode())

    for name in ("index.html", "service-worker.js", "manifest.webmanifest"):
        compress(os.path.join(args.dist, name), args.brotli_quality)


if __name__ == "__main__":
    main()
