#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a received mail holds as JSON, read with the standard email package."""
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)

to = message["To"].addresses[0]
sender = message["From"].addresses[0]
body = message.get_body(preferencelist=("plain",))
result = {
    "header_names": [name.lower() for name in message.keys()],
    "subject": message["Subject"],
    "to_name": to.display_name,
    "to_address": to.addr_spec,
    "from_address": sender.addr_spec,
    "body": body.get_content() if body is not None else None,
    "attachments": [{"name": part.get_filename(), "hex": part.get_content().hex()}
                    for part in message.iter_attachments()],
    "defects": [type(d).__name__ for part in message.walk() for d in part.defects],
}
print(json.dumps(result))
