#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the calculator's web page as a careful static host does: the files
as they are, with their dates (Last-Modified) and no Cache-Control, and the
strict Content-Security-Policy below, which the page needs nothing beyond:
no inline script or style, WebAssembly compiled from the module's own file.

usage: serve-web.py FOLDER [--port PORT] [--until-stdin-closes]
--port 0, the default, takes a free port. Prints "port N" once it listens on
127.0.0.1. --until-stdin-closes ends it with the program that started it
(the page tests), however that one ends.
"""
import argparse
import functools
import http.server
import os
import sys
import threading

CONTENT_SECURITY_POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
                           "style-src 'self'; img-src 'self' data:")


class StrictHostHandler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--until-stdin-closes", action="store_true")
    arguments = parser.parse_args()
    if arguments.until_stdin_closes:
        threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    handler = functools.partial(StrictHostHandler, directory=arguments.folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), handler) as server:
        print("port %d" % server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
