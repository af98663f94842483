"""A scripted web server on 127.0.0.1 for the update tests.

    http_server.py ROUTES LOG [--tls CERT KEY [--h2]] [--silent]

ROUTES is a JSON object: path -> {"status": 200, "reason": "OK", "headers": [[name, value], ...],
"body_hex": "...", "body_file": PATH, "declared_length": N, "trickled_header": "...", "close": true,
"silent_seconds": N}.
As common web servers do, it answers in HTTP/1.1 and keeps the connection open for the next request
for as long as the client likes; a body that the route gives no length for is sent chunked, and so
is one whose route names a Transfer-Encoding. With close the reply says "Connection: close" and the
connection is closed after it, the only end a body of unreadable length can have. A declared_length
longer than the body announces more than is sent, then closes. A trickled_header is sent right after
the status line, one byte a second. silent_seconds sends the head, then nothing for that long (over
HTTP/2 a PING frame a second), then closes. Every request is appended to LOG as one JSON line
{"path": ..., "headers": [[name, value], ...]}. --silent accepts connections and never answers.
With --h2 the server offers HTTP/2 first and HTTP/1.1 to a client that asks for that alone.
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

import h2.config  # python3-h2
import h2.connection
import h2.events


def serve_silently(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def route_body(route):
    if "body_file" in route:
        with open(route["body_file"], "rb") as source:
            return source.read()
    return bytes.fromhex(route.get("body_hex", ""))


def has_header(route, wanted):
    return any(name.lower() == wanted for name, _ in route.get("headers", []))


def chunked(body):
    pieces = [body[at:at + 4096] for at in range(0, len(body), 4096)]
    return b"".join(b"%x\r\n%s\r\n" % (len(piece), piece) for piece in pieces) + b"0\r\n\r\n"


def log_request(path, headers):
    with Handler.log_lock, open(Handler.log_path, "a", encoding="utf-8") as log:
        log.write(json.dumps({"path": path, "headers": headers}) + "\n")


def serve_h2(connection):
    """One HTTP/2 connection, the routes answered as over HTTP/1.1 (no framing of our own: the
    protocol frames every body)."""
    config = h2.config.H2Configuration(client_side=False, validate_outbound_headers=False,
                                       normalize_outbound_headers=False, validate_inbound_headers=False)
    session = h2.connection.H2Connection(config=config)
    session.initiate_connection()
    connection.sendall(session.data_to_send())

    def receive():
        data = connection.recv(65536)
        if not data:
            raise ConnectionError("closed")
        session.receive_data(data)
        connection.sendall(session.data_to_send())

    def answer(stream_id, path, headers):
        log_request(path, headers)
        route = Handler.routes.get(path, {"status": 404})
        body = route_body(route)
        head = [(":status", str(route.get("status", 200)))]
        head += [(name.lower(), value) for name, value in route.get("headers", [])]
        if "declared_length" in route:
            head.append(("content-length", str(route["declared_length"])))
        session.send_headers(stream_id, head)
        connection.sendall(session.data_to_send())
        if "silent_seconds" in route:
            for _ in range(route["silent_seconds"]):
                time.sleep(1)
                session.ping(b"torvelan")
                connection.sendall(session.data_to_send())
            raise ConnectionError("done")
        while body:
            size = min(len(body), session.local_flow_control_window(stream_id), session.max_outbound_frame_size)
            if size == 0:
                receive()
                continue
            session.send_data(stream_id, body[:size])
            connection.sendall(session.data_to_send())
            body = body[size:]
        session.end_stream(stream_id)
        connection.sendall(session.data_to_send())

    try:
        while True:
            data = connection.recv(65536)
            if not data:
                return
            for event in session.receive_data(data):
                if isinstance(event, h2.events.RequestReceived):
                    headers = [(name.decode() if isinstance(name, bytes) else name,
                                value.decode() if isinstance(value, bytes) else value) for name, value in event.headers]
                    fields = dict(headers)
                    answer(event.stream_id, fields[":path"], [h for h in headers if not h[0].startswith(":")])
            connection.sendall(session.data_to_send())
    except (ConnectionError, OSError):
        return


class Handler(http.server.BaseHTTPRequestHandler):
    routes = {}
    log_path = ""
    log_lock = threading.Lock()
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle(self):
        if getattr(self.connection, "selected_alpn_protocol", lambda: None)() == "h2":
            serve_h2(self.connection)
        else:
            super().handle()

    def do_GET(self):
        # The request line as sent: http.server folds a leading "//" in self.path.
        path = self.requestline.split(" ")[1]
        log_request(path, list(self.headers.items()))
        route = self.routes.get(path, {"status": 404, "reason": "Not Found"})
        body = route_body(route)
        close = route.get("close") or "declared_length" in route or "silent_seconds" in route
        length_given = has_header(route, "content-length") or "declared_length" in route
        chunk = has_header(route, "transfer-encoding") or not (length_given or close)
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
        if chunk and not has_header(route, "transfer-encoding"):
            self.send_header("Transfer-Encoding", "chunked")
        if close:
            self.send_header("Connection", "close")
        self.end_headers()
        if "silent_seconds" in route:
            self.wfile.flush()
            time.sleep(route["silent_seconds"])
        else:
            self.wfile.write(chunked(body) if chunk else body)
        self.close_connection = close


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that leaves in the middle of a reply (a refused download, a time-out) is no fault.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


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
    server = Server(("127.0.0.1", 0), Handler)
    if "--tls" in options:
        at = options.index("--tls")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options[at + 1], options[at + 2])
        if "--h2" in options:
            context.set_alpn_protocols(["h2", "http/1.1"])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
