#!/usr/bin/python3
# Radicale for the synchronisation tests: the configuration file given, on 127.0.0.1 at the port
# given (0: a free one), without fsync (the storage is a temporary folder). Prints the port, then
# serves until SIGTERM.
import socket
import sys

import radicale.config as config
import radicale.server as server


def main():
    konfiguracja = config.load([(sys.argv[1], False)])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    if port == 0:
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
    konfiguracja.update({"server": {"hosts": "127.0.0.1:%d" % port},
                         "storage": {"_filesystem_fsync": "False"}}, "test", privileged=True)
    print(port, flush=True)
    server.serve(konfiguracja)


main()
