#!/usr/bin/env python3
"""Loopback HTTPS server for the update tests (plain HTTP when no certificate is given).

Serves the routes of a JSON file, read again at every request:
  {"/path": {"status": 200, "reason": "OK", "body": "text" | "body_file": "/file",
             "location": "https://...", "endless": true, "stall": "raw bytes"}}
A "stall" route writes its raw bytes as they are and then stays silent on the connection.
Each request's path and headers are appended to the log file as one JSON line. The port is
written to the port file once the server listens.
"""
import argparse
import http.server
import json
import os
import ssl
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0, help="a fixed port; any free one if 0")
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def do_GET(self):
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(json.dumps({"path": self.path, "headers": dict(self.headers)}) + "\n")
            with open(args.routes, encoding="utf-8") as routes_file:
                route = json.load(routes_file).get(self.path, {"status": 404})
            if "stall" in route:
                self.wfile.write(route["stall"].encode("utf-8"))
                self.wfile.flush()
                threading.Event().wait()
            self.send_response(route.get("status", 200), route.get("reason"))
            if "location" in route:
                self.send_header("Location", route["location"])
            if route.get("endless"):
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = b"\0" * (1 << 20)
                try:
                    while True:
                        self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                    return
            if "body_file" in route:
                with open(route["body_file"], "rb") as body_file:
                    body = body_file.read()
            else:
                body = route.get("body", "").encode("utf-8")
            if route.get("status", 200) != 204:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if route.get("status", 200) != 204:
                self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".part", "w", encoding="utf-8") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(args.port_file + ".part", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
