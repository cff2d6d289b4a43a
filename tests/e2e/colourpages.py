"""A local HTTP server of solid-colour pages, one colour per path, so that a test or a benchmark can
tell from one screen pixel which page a window shows. Shared by the end-to-end test and bench/."""
import http.server
import threading


class ColourPages:
    def __init__(self, colours):
        self.colours = colours  # page name (path without '/') -> RRGGBB
        self.requests = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.requests.append(self.path)
                name = self.path.strip("/").split("?")[0]
                colour = owner.colours.get(name)
                if not colour:
                    self.send_response(404)
                    self.end_headers()
                    return
                body = (f"<!DOCTYPE html><html><head><title>{name}</title></head>"
                        f"<body style='margin:0;background:#{colour};height:100vh'></body></html>").encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_port}"

    def seen(self, name):
        return any(r.strip("/").split("?")[0] == name for r in self.requests)

    def shutdown(self):
        self.server.shutdown()
