#!/usr/bin/env python3
"""Times the document engine: start-up (fresh and reused office profile, and after a crash)
and open + PDF export per document. Prints figures only; standard library only.

usage: bench/engine_bench.py [--engine build/bin/vellengine] [--rounds 3] [documents...]
(default documents: every file of tests/corpus that the program converts)
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = (".doc", ".docx", ".dot", ".rtf", ".txt", ".wri")


class Engine:
    def __init__(self, program, profile, temp):
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [program, "--profile", profile, "--temp", temp],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        hello = json.loads(self.process.stdout.readline())
        if not hello.get("ready"):
            raise RuntimeError("engine did not start: %s" % hello.get("error"))
        self.startup = time.monotonic() - self.started
        self.next_id = 1

    def ask(self, **request):
        request["id"] = self.next_id
        self.next_id += 1
        self.process.stdin.write((json.dumps(request) + "\n").encode())
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError(answer.get("error"))
        return answer

    def quit(self):
        began = time.monotonic()
        self.ask(cmd="quit")
        self.process.wait(timeout=60)
        return time.monotonic() - began

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=60)


def corpus_documents():
    corpus = os.path.normpath(os.path.join(HERE, "..", "tests", "corpus"))
    found = []
    for folder, _, files in os.walk(corpus):
        for name in sorted(files):
            if os.path.splitext(name)[1].lower() in KINDS:
                found.append(os.path.join(folder, name))
    return sorted(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(HERE, "..", "build", "bin", "vellengine"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("documents", nargs="*")
    args = parser.parse_args()
    documents = [os.path.abspath(d) for d in args.documents] or corpus_documents()
    work = tempfile.mkdtemp(prefix="engine-bench-")
    try:
        profile = os.path.join(work, "profile")
        temp = os.path.join(work, "temp")
        out = os.path.join(work, "out.pdf")

        engine = Engine(args.engine, profile, temp)
        engine.ask(cmd="open", path=documents[0])
        engine.ask(cmd="export", path=out, item=0)
        first = time.monotonic() - engine.started
        print("start, fresh profile: %.2f s to ready, %.2f s to the first PDF" % (engine.startup, first))
        engine.quit()

        for round_number in range(args.rounds):
            engine = Engine(args.engine, profile, temp)
            engine.ask(cmd="open", path=documents[0])
            engine.ask(cmd="export", path=out, item=0)
            first = time.monotonic() - engine.started
            print("start, reused profile (round %d): %.2f s to ready, %.2f s to the first PDF"
                  % (round_number + 1, engine.startup, first))
            if round_number < args.rounds - 1:
                print("quit: %.2f s" % engine.quit())
        timings = []
        for document in documents:
            began = time.monotonic()
            engine.ask(cmd="open", path=document)
            opened = time.monotonic()
            engine.ask(cmd="export", path=out, item=0)
            exported = time.monotonic()
            engine.ask(cmd="close")
            timings.append(exported - began)
            print("  %-50s open %.3f s  export %.3f s" % (os.path.relpath(document, os.path.dirname(documents[0]) + "/../.."),
                                                         opened - began, exported - opened))
        timings.sort()
        print("per document (warm engine, %d documents): median %.3f s, max %.3f s, total %.2f s"
              % (len(timings), timings[len(timings) // 2], timings[-1], sum(timings)))
        engine.kill()
        engine = Engine(args.engine, profile, temp)
        engine.ask(cmd="open", path=documents[0])
        engine.ask(cmd="export", path=out, item=0)
        print("start after a killed engine: %.2f s to ready, %.2f s to the first PDF"
              % (engine.startup, time.monotonic() - engine.started))
        engine.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
