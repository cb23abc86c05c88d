#!/usr/bin/env python3
"""Serves build-web/dist/ as a static host should: each file's brotli or gzip copy when the browser takes
it (with Content-Encoding), the .wasm as application/wasm (so that it compiles while it downloads), files
whose names carry their content hash kept for a year, and the rest (the page, its manifest, the worker)
asked again every time.

    web_serve.py DIST [PORT [ADDRESS]]    port 0 takes a free one; the first line printed names it
"""

import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
# Preferred first, when the browser takes both.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings the Accept-Encoding header allows (q above 0)."""
    taken = set()
    for part in header.split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            key, _, value = f.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name)
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."

    def log_message(self, format, *args):
        pass

    def find(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = path.lstrip("/") or "index.html"
        file = os.path.realpath(os.path.join(self.folder, name))
        if not file.startswith(os.path.realpath(self.folder) + os.sep) or not os.path.isfile(file):
            return None, None
        return name, file

    def respond(self, body):
        name, file = self.find()
        if not file or file.endswith((".br", ".gz")):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        ext = os.path.splitext(file)[1]
        served, coding = file, None
        taken = accepted(self.headers.get("Accept-Encoding", ""))
        for candidate, suffix in ENCODINGS:
            if candidate in taken and os.path.isfile(file + suffix):
                served, coding = file + suffix, candidate
                break
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(os.path.getsize(served)))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)

    def do_GET(self):
        try:
            self.respond(True)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_HEAD(self):
        self.respond(False)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is not a fault of the server.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8017
    address = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    Handler.folder = folder
    server = Server((address, port), Handler)
    print(f"Quarrow: http://{address}:{server.server_address[1]}/ (serving {folder})", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
