#!/usr/bin/python3
"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port and prints, one JSON object a line:
first {"port": N}, then one object per accepted mail with its envelope, its
raw bytes (base64), its decoded headers and its decoded text. Senders and
recipients whose address starts with "refused" are turned away (553 and
550); a recipient starting with "dropped" has the connection closed instead
of an answer. Ends when its standard input closes.

Started with "--smtputf8", it offers SMTPUTF8 and takes addresses outside
ASCII; without it, it offers no SMTPUTF8.

Started with "--hold", it holds back every reply (the last line of each) and
prints {"held": "<the reply>"} instead; each line "release" on its standard
input lets the oldest held reply go out.
"""

import asyncio
import base64
import json
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP

HOLD = "--hold" in sys.argv[1:]
SMTPUTF8 = "--smtputf8" in sys.argv[1:]


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


class Recorder:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.startswith("refused"):
            return "553 5.7.1 <%s>: Sender address rejected" % address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 Sender OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        if address.startswith("carriage"):
            # A lone CR inside the reply's line.
            return "550 5.1.1 <%s>:\rRecipient\x01rejected" % address
        if address.startswith("dropped"):
            server.transport.close()
            return "250 OK"
        envelope.rcpt_tos.append(address)
        return "250 Recipient OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = BytesParser(policy=policy.default).parsebytes(raw)
        sender = message["From"]
        emit({
            "mail_from": envelope.mail_from,
            "mail_options": envelope.mail_options,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": base64.b64encode(raw).decode("ascii"),
            "headers": {name.lower(): str(value) for name, value in message.items()},
            "from_name": sender.addresses[0].display_name if sender and sender.addresses else "",
            "from_address": sender.addresses[0].addr_spec if sender and sender.addresses else "",
            "body": message.get_content().replace("\r\n", "\n"),
        })
        return "250 Message accepted"


releases = None


class HoldingSMTP(SMTP):
    async def push(self, status):
        text = status if isinstance(status, str) else status.decode("ascii", "replace")
        if self.transport is None or self.transport.is_closing():
            return
        # Continuation lines ("250-...") go out at once; the reply's last
        # line waits for its release.
        if HOLD and text[3:4] != "-":
            emit({"held": text})
            await releases.get()
        await super().push(status)


def read_commands(loop):
    for line in sys.stdin:
        if line.strip() == "release":
            loop.call_soon_threadsafe(releases.put_nowait, None)


async def main():
    global releases
    releases = asyncio.Queue()
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: HoldingSMTP(Recorder(), hostname="morvex-test", decode_data=False, enable_SMTPUTF8=SMTPUTF8), "127.0.0.1", 0)
    emit({"port": server.sockets[0].getsockname()[1]})
    await loop.run_in_executor(None, read_commands, loop)
    server.close()


asyncio.run(main())
