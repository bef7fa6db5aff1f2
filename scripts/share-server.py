#!/usr/bin/env python3
"""A stand-in for the GIF upload service, on this machine's loopback address only.

Usage: share-server.py DIR
Listens on 127.0.0.1 at a free port and writes the port to DIR/port. Each POST of a
multipart form is answered like the real service: {"data": {"id": ...}, "meta": {...}}.
The uploaded file goes to DIR/upload-N.gif and the form's field names (never their values,
except "tags") to DIR/upload-N.json. It stops by itself after 10 minutes.
"""
import email.parser
import email.policy
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

LIFETIME_SECONDS = 600
MAX_BODY = 64 << 20


class Handler(BaseHTTPRequestHandler):
    count = 0

    def log_message(self, *args):
        pass

    def reply(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length <= 0 or length > MAX_BODY:
            return self.reply(400, {"meta": {"status": 400, "msg": "no form"}})
        raw = self.rfile.read(length)
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + self.headers["Content-Type"].encode() + b"\r\n\r\n" + raw)
        fields = {}
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            fields[name] = part.get_payload(decode=True)
        gif = fields.get("file", b"")
        if not gif.startswith(b"GIF89a"):
            return self.reply(400, {"meta": {"status": 400, "msg": "the file is not a GIF"}})
        Handler.count += 1
        out = Path(sys.argv[1])
        (out / f"upload-{Handler.count}.gif").write_bytes(gif)
        record = {"path": self.path, "fields": sorted(fields),
                  "tags": fields.get("tags", b"").decode(), "bytes": len(gif)}
        (out / f"upload-{Handler.count}.json").write_text(json.dumps(record))
        self.reply(200, {"data": {"id": f"cubepaint{Handler.count}"}, "meta": {"status": 200, "msg": "OK"}})


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    (Path(sys.argv[1]) / "port").write_text(str(server.server_address[1]))
    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
