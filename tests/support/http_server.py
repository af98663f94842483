"""A scripted web server on 127.0.0.1 for the update tests.

    http_server.py ROUTES LOG [--tls CERT KEY] [--silent]

ROUTES is a JSON object: path -> {"status": 200, "reason": "OK", "headers": [[name, value], ...],
"body_hex": "...", "body_file": PATH, "declared_length": N, "trickled_header": "...", "keep_open": true}.
A declared_length longer than the body announces more than is sent, then closes. A trickled_header
is sent right after the status line, one byte a second. With keep_open the reply is HTTP/1.1 and the
connection stays open after it. Every request is appended to LOG as one JSON line
{"path": ..., "headers": [[name, value], ...]}. --silent accepts connections and never answers.
The chosen port is printed on the first line of standard output.
"""
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time


def serve_silently(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


class Handler(http.server.BaseHTTPRequestHandler):
    routes = {}
    log_path = ""
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        # The request line as sent: http.server folds a leading "//" in self.path.
        path = self.requestline.split(" ")[1]
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": path, "headers": list(self.headers.items())}) + "\n")
        route = self.routes.get(path, {"status": 404, "reason": "Not Found"})
        if "body_file" in route:
            with open(route["body_file"], "rb") as source:
                body = source.read()
        else:
            body = bytes.fromhex(route.get("body_hex", ""))
        if route.get("keep_open"):
            self.protocol_version = "HTTP/1.1"
        self.send_response_only(route.get("status", 200), route.get("reason"))
        if "trickled_header" in route:
            self.flush_headers()
            for byte in route["trickled_header"].encode("latin-1"):
                time.sleep(1)
                self.wfile.write(bytes([byte]))
        for name, value in route.get("headers", []):
            self.send_header(name, value)
        if "declared_length" in route:
            self.send_header("Content-Length", str(route["declared_length"]))
        if not route.get("keep_open"):
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = not route.get("keep_open")


def end_with_parent():
    """A test process that ends without its destructors (an accepted update) leaves no server behind."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    threading.Thread(target=end_with_parent, daemon=True).start()
    routes_path, log_path = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    with open(routes_path, encoding="utf-8") as source:
        Handler.routes = json.load(source)
    Handler.log_path = log_path
    if "--silent" in options:
        listener = socket.create_server(("127.0.0.1", 0))
        print(listener.getsockname()[1], flush=True)
        serve_silently(listener)
        return
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if "--tls" in options:
        at = options.index("--tls")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options[at + 1], options[at + 2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
