#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Parses one stored mail as a receiving mail program would (the email
package, policy.default) and writes what it found into OUTDIR:
headers.txt ("Name: decoded value" lines), body.bin and charset.txt (the
text part, transfer encoding undone), attachment.bin (strict Base64),
attachment-name.txt, from-name.txt (the sender's full name), attachment-type.txt, base64-lines.txt (the lengths of
the attachment's encoded lines) and problems.txt (one line per defect
found; empty when the message is sound)."""

import base64
import email
import email.header
import email.utils
import os
import re
import sys
from email import policy


def write(outdir, name, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(outdir, name), mode) as f:
        f.write(data)


def main():
    path, outdir = sys.argv[1], sys.argv[2]
    raw = open(path, "rb").read()
    problems = []
    lines = raw.split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            problems.append("line %d has a bare CR or LF" % number)
        if len(line) > 998:
            problems.append("line %d is %d bytes long" % (number, len(line)))
    head = raw.split(b"\r\n\r\n", 1)[0]
    if any(b >= 0x80 for b in head):
        problems.append("8-bit bytes in the header")

    message = email.message_from_bytes(raw, policy=policy.default)
    headers = []
    for name, value in message.items():
        headers.append("%s: %s" % (name, str(value)))
    write(outdir, "headers.txt", "\n".join(headers) + "\n")
    # The sender's full name travels as a comment after the address, which
    # the modern header classes drop; the classic parser keeps it.
    raw_from = email.message_from_bytes(raw, policy=policy.compat32).get("From", "")
    name = email.utils.parseaddr(re.sub(r"\r?\n[ \t]", " ", raw_from))[0]
    write(outdir, "from-name.txt", str(email.header.make_header(email.header.decode_header(name))))

    parts = list(message.walk()) if message.is_multipart() else [message]
    body = next((p for p in parts if p.get_content_maintype() == "text"), None)
    if body is not None:
        write(outdir, "body.bin", body.get_payload(decode=True))
        write(outdir, "charset.txt", body.get_content_charset() or "")
    attachment = next((p for p in parts if p.get_content_disposition() == "attachment"), None)
    if attachment is not None:
        encoded = attachment.get_payload(decode=False)
        encoded_lines = encoded.split("\r\n") if "\r\n" in encoded else encoded.split("\n")
        while encoded_lines and encoded_lines[-1] == "":
            encoded_lines.pop()
        write(outdir, "base64-lines.txt", " ".join(str(len(l)) for l in encoded_lines) + "\n")
        try:
            data = base64.b64decode("".join(encoded_lines), validate=True)
        except Exception as e:
            problems.append("attachment is not strict Base64: %s" % e)
            data = b""
        if data != attachment.get_payload(decode=True):
            problems.append("strict and lenient Base64 decoding differ")
        write(outdir, "attachment.bin", data)
        write(outdir, "attachment-name.txt", attachment.get_filename() or "")
        write(outdir, "attachment-type.txt", attachment.get_content_type())
    for part in parts:
        for defect in part.defects:
            problems.append("defect: %s" % type(defect).__name__)
    write(outdir, "problems.txt", "".join(p + "\n" for p in problems))


if __name__ == "__main__":
    main()
