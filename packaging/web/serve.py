#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1, as Python's own web server does, but sends a file's
brotli or gzip copy lying beside it (name.br, name.gz) to a browser that accepts it: the
program is a fifth of its size in brotli."""
import argparse
import functools
import http.server
import os


class PageHandler(http.server.SimpleHTTPRequestHandler):
    encodings = (("br", ".br"), ("gzip", ".gz"))

    def send_head(self):
        path = self.translate_path(self.path)
        copies = [(encoding, path + suffix) for encoding, suffix in self.encodings
                  if os.path.isfile(path) and os.path.isfile(path + suffix)]
        # What is sent depends on what the browser accepts: caches keep the answers apart.
        self.varies = bool(copies)
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, copy in copies:
            if encoding in accepted:
                file = open(copy, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
                self.end_headers()
                return file
        return super().send_head()

    def end_headers(self):
        if getattr(self, "varies", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--directory", required=True)
    parser.add_argument("port", type=int)
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
