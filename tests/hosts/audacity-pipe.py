#!/usr/bin/env python3
"""Sends each argument to Audacity's script pipe and prints its answer.

Usage: audacity-pipe.py COMMAND...
"""
import os
import sys

uid = os.getuid()
to_pipe = open ("/tmp/audacity_script_pipe.to.%d" % uid, "w")
from_pipe = open ("/tmp/audacity_script_pipe.from.%d" % uid)
ok = True
for command in sys.argv[1:]:
    to_pipe.write (command + "\n")
    to_pipe.flush()
    answer = []
    while True:
        line = from_pipe.readline()
        if line == "":
            sys.exit ("the pipe closed")
        if line == "\n" and answer and answer[-1].startswith ("BatchCommand finished"):
            break
        answer.append (line.rstrip ("\n"))
    print ("%s\n%s" % (command, "\n".join (answer)), flush=True)
    ok = ok and answer[-1] == "BatchCommand finished: OK"
sys.exit (0 if ok else 1)
