#!/usr/bin/env python3
"""Serves the browser build on localhost with the headers the game needs.

Usage: scripts/web_server.py DIR [PORT]   (PORT 0 picks a free port)

The game's threads need a cross-origin isolated page (COOP/COEP headers), which Python's
plain file server does not send. Files the build compressed beforehand (NAME.gz) are sent
compressed to browsers that accept it. The address is printed once the server listens.
"""
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # The service worker asks the network first; let the browser check rather than guess.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            st = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", self.date_time_string(int(os.stat(path).st_mtime)))
            self.end_headers()
            return f
        return super().send_head()

    def log_message(self, fmt, *args):
        if os.environ.get("TRIFORM_WEB_QUIET"):
            return
        super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that stops reading (a reload, a closed tab) is no fault of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: web_server.py DIR [PORT]")
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8765
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"web_server.py: {root} holds no index.html: build it with scripts/web.sh first")
    handler = lambda *a, **k: Handler(*a, directory=root, **k)
    server = Server(("127.0.0.1", port), handler)
    print(f"Triform for the browser: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
