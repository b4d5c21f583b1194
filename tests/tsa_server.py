#!/usr/bin/env python3
"""A time-stamp authority for tests, on 127.0.0.1 only: answers RFC 3161 requests sent over HTTP
(what osslsigncode -ts sends) with `openssl ts -reply`, from the given openssl configuration,
whose [tsa] section names the authority's certificate and key. Writes the port it listens on
to PORT_FILE, and stops by itself after SECONDS.
  tests/tsa_server.py CONFIG PORT_FILE SECONDS"""
import http.server
import subprocess
import sys
import tempfile
import threading

config, port_file, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.NamedTemporaryFile() as request, tempfile.NamedTemporaryFile() as reply:
            request.write(query)
            request.flush()
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", request.name,
                                   "-out", reply.name], capture_output=True)
            answer = reply.read() if made.returncode == 0 else b""
        if not answer:
            sys.stderr.write(made.stderr.decode(errors="replace"))
            self.send_error(500, "openssl ts -reply failed")
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
with open(port_file, "w") as file:
    file.write(f"{server.server_address[1]}\n")
threading.Timer(seconds, server.shutdown).start()
server.serve_forever()
