#!/usr/bin/env python3
"""The advert tests' web server on 127.0.0.1: the files of the folder given
as its argument, and a few answers no file gives; with "silent" after the
folder it takes every request and never answers; with "redirect=URL" it
sends every request there; with "drip" it answers
every request with a page that arrives a byte every half second. Prints its port on the
first line, and notes every request's path in requests.log there."""
import http.server
import os
import random
import sys
import time

ROOT = sys.argv[1]
SILENT = sys.argv[2:] == ["silent"]
# "redirect=URL": every request is sent on there
REDIRECT = sys.argv[2][len("redirect="):] if sys.argv[2:] and sys.argv[2].startswith("redirect=") else None
DRIP = sys.argv[2:] == ["drip"]
BIG = 50 * 1024 * 1024


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def note(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as f:
            f.write(self.path + "\n")

    def head(self, status, kind, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()

    def do_GET(self):
        self.note()
        path = self.path.split("?")[0]
        if SILENT:
            time.sleep(3600)
        elif REDIRECT:
            self.head(302, "text/html", 0, [("Location", REDIRECT)])
        elif DRIP:
            self.head(200, "text/html", 100000)
            try:
                for _ in range(100000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
        elif path == "/redirect":
            self.head(302, "text/html", 0, [("Location", "/moved.html?from=ad")])
        elif path == "/redirect-script":
            self.head(301, "text/html", 0, [("Location", "javascript:alert(1)")])
        elif path == "/late.png":
            time.sleep(6)  # a tracking pixel that answers late
            self.head(200, "image/gif", 0)
        elif path == "/hang":
            time.sleep(3600)  # accepts, never answers
        elif path in ("/big-sized", "/big-streamed"):
            sized = path == "/big-sized"
            self.head(200, "text/html", BIG if sized else None)
            chunk = b"<p>" + b"x" * 65530 + b"</p>\n"
            try:
                for _ in range(BIG // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass  # the client hung up, as it should
            self.close_connection = True
        elif path == "/junk":
            body = random.Random(7).randbytes(20000)
            self.head(200, "text/html", len(body))
            self.wfile.write(body)
        else:
            super().do_GET()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


if __name__ == "__main__":
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()
