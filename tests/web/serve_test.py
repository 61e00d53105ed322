#!/usr/bin/env python3
"""The page's server (packaging/web/serve.py) against a built page: each file in the form the
browser accepts, its type kept, and every compressed copy the same bytes as its original."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import time
import unittest

SERVER = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "web", "serve.py")
PAGE = sys.argv.pop(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, SERVER, "--directory", PAGE, str(cls.port)])
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the server never listened")

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

    def get(self, name, accept):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        connection.request("GET", "/" + name, headers={"Accept-Encoding": accept} if accept else {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_file_as_the_browser_accepts_it(self):
        cases = [  # file, Accept-Encoding, encoding sent, type
            ("zhuklony.wasm", "gzip, deflate, br, zstd", "br", "application/wasm"),
            ("zhuklony.wasm", "gzip", "gzip", "application/wasm"),
            ("zhuklony.wasm", "", None, "application/wasm"),
            ("zhuklony.js", "br;q=1.0", "br", "text/javascript"),
            ("index.html", "br", None, "text/html"),
        ]
        for name, accept, sent, kind in cases:
            with self.subTest(name=name, accept=accept):
                response, body = self.get(name, accept)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), sent)
                self.assertTrue(response.getheader("Content-Type", "").startswith(kind))
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                original = os.path.join(PAGE, name)
                suffix = {"br": ".br", "gzip": ".gz", None: ""}[sent]
                with open(original + suffix, "rb") as f:
                    self.assertEqual(body, f.read())
                # Caches must keep the forms of a file that has copies apart.
                has_copies = os.path.exists(original + ".br")
                self.assertEqual(response.getheader("Vary") == "Accept-Encoding", has_copies)

    def test_copies_hold_the_originals_bytes(self):
        for name in sorted(os.listdir(PAGE)):
            path = os.path.join(PAGE, name)
            if name.endswith((".br", ".gz")) or not os.path.exists(path + ".br"):
                continue
            with self.subTest(name=name), open(path, "rb") as f:
                original = f.read()
                with gzip.open(path + ".gz") as g:
                    self.assertEqual(g.read(), original)
                decoded = subprocess.run(["brotli", "-d", "-c", path + ".br"], check=True,
                                         capture_output=True).stdout
                self.assertEqual(decoded, original)

    def test_a_missing_file_is_not_found(self):
        response, _ = self.get("nothing.wasm", "br")
        self.assertEqual(response.status, 404)


if __name__ == "__main__":
    unittest.main()
