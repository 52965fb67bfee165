"""An independent WebSocket server for the host link's tests.

Listens on 127.0.0.1 at a free port and prints "PORT <n>". For every client
it prints "OPEN", each text received as "RECV <text>", each answered ping as
"PONG <n>" (it pings once a second) and "CLOSED <code>" at the end. A line
"SEND <text>" on standard input sends the text to every client.
"""
import asyncio
import sys

import websockets

clients = set()


def say(*words):
    print(*words, flush=True)


async def pinger(ws):
    count = 0
    while True:
        await asyncio.sleep(1)
        count += 1
        waiter = await ws.ping(str(count))
        await asyncio.wait_for(waiter, 2)
        say("PONG", count)


async def handler(ws, path=None):
    clients.add(ws)
    say("OPEN")
    pings = asyncio.create_task(pinger(ws))
    try:
        async for message in ws:
            say("RECV", message)
    except websockets.ConnectionClosed:
        pass
    finally:
        pings.cancel()
        clients.discard(ws)
        say("CLOSED", ws.close_code)


async def commands():
    loop = asyncio.get_running_loop()
    while True:
        line = await loop.run_in_executor(None, sys.stdin.readline)
        if not line:
            return
        if line.startswith("SEND "):
            for ws in list(clients):
                await ws.send(line[5:].rstrip("\n"))


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, ping_interval=None) as server:
        say("PORT", server.sockets[0].getsockname()[1])
        await commands()
        await asyncio.Future()


asyncio.run(main())
