#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1, as a web server for the game should: each file's
Brotli or gzip copy (FILE.br, FILE.gz, written by scripts/web-pack.sh) goes to a browser that
accepts it, with its Content-Encoding; every answer is revalidated, so a new build is seen at
once (the page's service worker keeps the copy for playing offline).

    web-serve.py DIR [--port N] [--log FILE]     (N = 0: any free port)

--log appends one line per answer to FILE: method, path, status, bytes sent, encoding.

Prints "serving on http://127.0.0.1:PORT/" once it listens."""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1, as web servers speak it: Chromium revalidates what it got over HTTP/1.0 never, and
    # fetches such a file whole each time it is asked for.
    protocol_version = "HTTP/1.1"
    log_file = None

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        root = os.path.realpath(self.directory)
        if not os.path.realpath(path).startswith(root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, served = None, path
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, served = name, path + suffix
                break
        f = open(served, "rb")
        stat = os.fstat(f.fileno())
        # A validator, so that a revalidation (every answer says no-cache) costs a 304, not the file.
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}-{encoding or "identity"}"'
        if tag in (t.strip() for t in self.headers.get("If-None-Match", "").split(",")):
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.record(304, 0, encoding)
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        self.record(200, stat.st_size, encoding)
        return f

    def record(self, status, size, encoding):
        if self.log_file:
            with open(self.log_file, "a") as log:
                log.write(f"{self.command} {self.path} {status} {size} {encoding or '-'}\n")

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log")
    args = parser.parse_args()
    Handler.log_file = args.log and os.path.abspath(args.log)
    handler = functools.partial(Handler, directory=os.path.abspath(args.dir))
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"serving on http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    sys.exit(main())
