"""An engine run as a UCI child process in a working folder of its own."""
import os
import subprocess
import tempfile


class UciEngine:
    def __init__(self, binary, folder_prefix):
        work = tempfile.mkdtemp(prefix=folder_prefix)
        # The engine runs in its folder: a relative path to it is made whole.
        self.process = subprocess.Popen([os.path.abspath(binary)], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.send("uci")
        self.read_until("uciok")

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())

    def read_until(self, prefix):
        """The first line starting with prefix, stripped; "" at end of output."""
        while True:
            line = self.process.stdout.readline().decode()
            if not line or line.startswith(prefix):
                return line.strip()

    def quit(self):
        self.send("quit")
        self.process.wait(timeout=10)
