"""The PostgreSQL server of the tests' own (the build's postgres_server helper), for the end-to-end
scripts and the benchmarks: one command a line, one answer a line."""

import os
import subprocess


class TestServerFailed(Exception):
    """The test server did not start; the message says how it ended or what it printed instead."""


class TestServer:
    def __init__(self, build):
        self.process = subprocess.Popen(
            [os.path.join(build, "tests", "helpers", "postgres_server")],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
        )
        answer = self.process.stdout.readline()
        ready = answer.split()
        if not ready or ready[0] != "ready":
            if not answer:  # it ended, its reason on its error output
                raise TestServerFailed(f"the test server did not start: it ended with exit code {self.process.wait()}")
            self.process.kill()
            self.process.wait()
            raise TestServerFailed(f"the test server did not start: it printed {answer.strip()!r}")
        self.port = int(ready[1])

    def ask(self, command):
        """database NAME, connection NAME ROLE, stop, start: see tests/helpers/postgres_server.cpp."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=300)


def store_database(build, server, name):
    """A database with the address table and a role "desk" that may read and add rows, made by the
    build's zolanik-createdb; its (administrator, desk) connection strings."""
    admin = server.ask(f"database {name}")
    subprocess.run(
        [os.path.join(build, "tools", "zolanik-createdb"), "--server", admin, "--desk-role", "desk"],
        check=True,
        capture_output=True,
    )
    return admin, server.ask(f"connection {name} desk")


def psql(conninfo, sql):
    """The statement's rows as psql prints them unaligned; None when it failed."""
    done = subprocess.run(["psql", conninfo, "-At", "-c", sql], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else None
