#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An instrument's event stream written with python3-websockets: a connect event, a keep-alive, a
message sent in three fragments and an empty one, then silence. Prints its port and serves until
its standard input closes."""
import asyncio
import sys

import websockets


async def events(connection):
    if connection.path != "/events":
        return
    await connection.send('{"event":"connect"}')
    await connection.send('{"event":"alive"}')
    await connection.send(iter(['{"event":"measurement",', '"params":{"name":', '"in three parts"}}']))
    await connection.send("")
    await connection.wait_closed()


async def main():
    async with websockets.serve(events, "127.0.0.1", 0) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.get_running_loop().run_in_executor(None, sys.stdin.read)


asyncio.run(main())
