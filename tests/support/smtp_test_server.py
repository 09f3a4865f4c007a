#!/usr/bin/python3
"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port and prints, one JSON object a line:
first {"port": N}, then one object per accepted mail with its envelope, its
raw bytes (base64), its decoded headers and its decoded text. Senders and
recipients whose address starts with "refused" are turned away (553 and
550). Ends when its standard input closes.
"""

import asyncio
import base64
import json
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


class Recorder:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.startswith("refused"):
            return "553 5.7.1 <%s>: Sender address rejected" % address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = BytesParser(policy=policy.default).parsebytes(raw)
        sender = message["From"]
        emit({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": base64.b64encode(raw).decode("ascii"),
            "headers": {name.lower(): str(value) for name, value in message.items()},
            "from_name": sender.addresses[0].display_name if sender and sender.addresses else "",
            "from_address": sender.addresses[0].addr_spec if sender and sender.addresses else "",
            "body": message.get_content().replace("\r\n", "\n"),
        })
        return "250 Message accepted"


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Recorder(), hostname="morvex-test", decode_data=False), "127.0.0.1", 0)
    emit({"port": server.sockets[0].getsockname()[1]})
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
