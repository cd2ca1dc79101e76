#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Mail server for the mail client's tests: aiosmtpd on 127.0.0.1 at a free
port, which it prints on stdout. Every message is stored as msg-N.eml (the
data as received, dot-stuffing removed) with msg-N.env (the envelope: "from
ADDR", "to ADDR" lines). Stops when its standard input closes."""

import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Store:
    def __init__(self, directory, reject):
        self.directory = directory
        self.reject = set(reject)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.reject:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.directory, "msg-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write("from %s\n" % envelope.mail_from)
            for address in envelope.rcpt_tos:
                f.write("to %s\n" % address)
            f.write("helo %s\n" % session.host_name)
            f.write("authenticated %s\n" % bool(session.authenticated))
        return "250 2.0.0 Stored"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--security", choices=["none", "starttls", "tls"], default="none")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--exclude-mechanism", action="append", default=[])
    parser.add_argument("--reject", action="append", default=[])
    args = parser.parse_args()

    context = None
    if args.security != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, data):
        ok = data.login == args.user.encode() and data.password == args.password.encode()
        # handled=False: let the server send its own 535 on failure.
        return AuthResult(success=ok, handled=False)

    handler = Store(args.dir, args.reject)

    def factory():
        return SMTP(
            handler,
            hostname="testpeer",
            tls_context=context if args.security == "starttls" else None,
            require_starttls=args.security == "starttls",
            auth_required=args.user is not None,
            auth_require_tls=args.security == "starttls",
            authenticator=authenticate if args.user is not None else None,
            auth_exclude_mechanism=args.exclude_mechanism,
        )

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0, ssl=context if args.security == "tls" else None))
    print(server.sockets[0].getsockname()[1], flush=True)

    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 1024):
            loop.stop()

    loop.add_reader(sys.stdin.fileno(), stdin_readable)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
