#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the download tests.

Starts on a free port, prints that port on its first line of output and
serves until it is killed. Every reply closes its connection. With
--cert and --key it speaks HTTPS only.

Paths (the query gives the numbers):
  /file/NAME?size=N        N bytes with Content-Length (the default body when no size)
  /text/NAME?body=TEXT     TEXT with Content-Length (its %XX escapes are bytes)
  /repeat/NAME?size=N&unit=TEXT  N bytes of TEXT over and over, with Content-Length
  /chunked/NAME?size=N     N bytes, chunked, no length
  /nolength/NAME?size=N    N bytes, no length, ended by the close
  /status/CODE             that status, a short body
  /redirect?to=URL[&code=C]  a redirect (302 unless C)
  /loop?n=K                redirects to /loop?n=K+1 for ever
  /stall/NAME              announces 1000 bytes, sends nothing
  /short/NAME              announces 100000 bytes, sends 1000, closes
  /long/NAME               announces 1000 bytes, sends 2000
  /drip/NAME?size=N&ms=T   announces N bytes, sends 100 every T ms
  /post                    answers the request's Content-Type, a line feed, and its body
  a path ending in "/"     "index page"
A request in absolute form (as a proxy gets it) is answered with "proxied "
and the URL; other paths with "direct " and the path when they are unknown.
"""
import argparse
import http.server
import socketserver
import ssl
import sys
import time
import urllib.parse


def body_of(size):
    return bytes((i * 7 + 3) % 251 for i in range(size))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "loopback"
    sys_version = ""

    def log_message(self, *args):
        pass

    def send_body(self, data, status=200, length=True, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        if self.path.startswith("/post"):
            self.send_body(self.headers.get("Content-Type", "").encode() + b"\n" + data)
        else:
            self.do_GET()

    def do_GET(self):
        if self.path.startswith("http://") or self.path.startswith("https://"):
            return self.send_body(b"proxied " + self.path.encode())
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, encoding="latin-1"))
        size = int(query.get("size", "1000"))
        kind = url.path.split("/")[1] if url.path.count("/") >= 1 else ""
        if kind == "file":
            return self.send_body(body_of(size))
        if kind == "text":
            return self.send_body(query.get("body", "").encode("latin-1"), content_type="text/plain")
        if kind == "repeat":
            unit = query.get("unit", "a").encode("latin-1") or b"a"
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.send_header("Connection", "close")
            self.end_headers()
            block = unit * (65536 // len(unit) + 1)
            left = size
            while left > 0:
                piece = block[:min(left, len(block))]
                self.wfile.write(piece)
                left -= len(piece)
            self.close_connection = True
            return
        if kind == "status":
            return self.send_body(b"status page", status=int(url.path.split("/")[2]))
        if kind == "redirect":
            self.send_response(int(query.get("code", "302")))
            self.send_header("Location", query["to"])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        if kind == "loop":
            self.send_response(302)
            self.send_header("Location", "/loop?n=%d" % (int(query.get("n", "0")) + 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.close_connection = True
            return
        if kind == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            data = body_of(size)
            for start in range(0, len(data), 4000):
                piece = data[start:start + 4000]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            self.close_connection = True
            return
        if kind == "nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body_of(size))
            self.close_connection = True
            return
        if kind in ("stall", "short", "long", "drip"):
            announced = {"stall": 1000, "short": 100000, "long": 1000, "drip": size}[kind]
            self.send_response(200)
            self.send_header("Content-Length", str(announced))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            if kind == "stall":
                time.sleep(60)
            elif kind == "short":
                self.wfile.write(body_of(1000))
            elif kind == "long":
                self.wfile.write(body_of(2000))
            else:
                pause = int(query.get("ms", "50")) / 1000.0
                for start in range(0, size, 100):
                    self.wfile.write(body_of(size)[start:start + 100])
                    self.wfile.flush()
                    time.sleep(pause)
            self.close_connection = True
            return
        if url.path.endswith("/"):
            return self.send_body(b"index page", content_type="text/html")
        return self.send_body(b"direct " + self.path.encode())


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up early (a cancelled download) is no fault


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
