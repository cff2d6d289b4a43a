"""A loopback TCP proxy that holds every piece of data for a fixed time in each direction, as a long
link does (netem needs privileges a test does not have). Bytes keep their order; a closed side is
passed on after the same delay. It cannot delay the TCP handshake itself: a connection is accepted
at once and its way to the target opened then, so a round trip that only sets up a connection costs
nothing here."""

import queue
import socket
import threading
import time


class DelayingProxy:
    def __init__(self, target_host, target_port, delay_s, listen_host="127.0.0.1"):
        self.target = (target_host, target_port)
        self.delay = delay_s
        self.connections = 0
        # Of each connection, when it was accepted and when each piece of the client's data came.
        self.accepted = []
        self.client_data = []
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((listen_host, 0))
        self.listener.listen(64)
        self.host, self.port = self.listener.getsockname()
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.listener.close()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.connections += 1
            self.accepted.append(time.monotonic())
            self.client_data.append([])
            try:
                server = socket.create_connection(self.target)
            except OSError:
                client.close()
                continue
            self._carry(client, server, self.client_data[-1])
            self._carry(server, client)

    def first_used_after(self, moment):
        """Whether the first connection to carry the client's data after moment (time.monotonic())
        was accepted before it: None when none carried any."""
        after = [
            (min(t for t in times if t > moment), i)
            for i, times in enumerate(self.client_data)
            if times and max(times) > moment
        ]
        if not after:
            return None
        return self.accepted[min(after)[1]] < moment

    def _carry(self, source, sink, noted=None):
        pieces = queue.Queue()

        def read():
            while True:
                try:
                    data = source.recv(65536)
                except OSError:
                    data = b""
                if data and noted is not None:
                    noted.append(time.monotonic())
                pieces.put((time.monotonic() + self.delay, data))
                if not data:
                    return

        def write():
            while True:
                due, data = pieces.get()
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                try:
                    if not data:
                        sink.shutdown(socket.SHUT_WR)
                        return
                    sink.sendall(data)
                except OSError:
                    return

        threading.Thread(target=read, daemon=True).start()
        threading.Thread(target=write, daemon=True).start()
