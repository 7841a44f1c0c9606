#!/usr/bin/python3
"""The reference text of each document, as LibreOffice reads it, for bench/corpus_bench.sh, and
whether LibreOffice itself converts the document to PDF.

One LibreOffice (soffice --headless, a private profile, listening on a pipe) loads each document
hidden, stores it as PDF with the "writer_pdf_Export" filter (what `soffice --convert-to pdf`
does, without starting LibreOffice anew for every document), accepts its tracked changes through the frame's dispatcher (.uno:AcceptAllTrackedChanges,
a synchronous call), stores the body with the "Text (encoded)" filter in UTF-8 (paragraphs in
reading order, tables cell by cell; running headers and footers are not part of that export)
and appends the text of every footnote and then every endnote, one paragraph each, since the
text export leaves the notes out. The document itself is never changed: only the text is stored.

A document that takes longer than the time limit, or that takes LibreOffice down, gets no
reference: LibreOffice is ended and started again for the next one.

Writes OUT/<name>.txt and OUT/<name>.pdf for every document and prints one line per document to
stdout: "<name>\t<yes or no: the PDF was made>\t<ok or why there is no reference>". Needs Debian's python3-uno (scripts/install-deps.sh).
Usage: bench/corpus_reference.py OUT_FOLDER PROFILE_FOLDER SECONDS_PER_DOCUMENT DOCUMENT...
"""
import os
import subprocess
import sys
import threading
import time
import uuid

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

# How long a new LibreOffice may take to listen on its pipe (its first start makes the profile).
START_SECONDS = 120


def properties(**values):
    result = []
    for name, value in values.items():
        prop = PropertyValue()
        prop.Name, prop.Value = name, value
        result.append(prop)
    return tuple(result)


class Office:
    """One listening soffice and the desktop of a connection to it."""

    def __init__(self, profile):
        self.profile = profile
        self.process = None
        self.desktop = None

    def start(self):
        pipe = "corpus-reference-" + uuid.uuid4().hex
        self.process = subprocess.Popen(
            ["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
             "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(self.profile)),
             "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + START_SECONDS
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.5)
        self.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        self.dispatcher = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.DispatchHelper", context)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def end(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            try:
                self.desktop.terminate()
                self.process.wait(timeout=20)
            except Exception:
                pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process = None
        self.desktop = None


def note_texts(document):
    texts = []
    for notes in (document.getFootnotes(), document.getEndnotes()):
        for index in range(notes.getCount()):
            texts.append(notes.getByIndex(index).getString())
    return texts


def store(document, target, **filter):
    document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)), properties(**filter))


def write_pdf_and_reference(office, path, pdf, target):
    """The PDF whenever LibreOffice can make it; raises when there can be no reference."""
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    document = office.desktop.loadComponentFromURL(url, "_blank", 0, properties(Hidden=True))
    if document is None:
        raise RuntimeError("LibreOffice could not open it")
    try:
        try:
            store(document, pdf, FilterName="writer_pdf_Export")
        except Exception:
            pass
        if not document.supportsService("com.sun.star.text.TextDocument"):
            raise RuntimeError("not a text document")
        document.RecordChanges = False
        frame = document.getCurrentController().getFrame()
        office.dispatcher.executeDispatch(frame, ".uno:AcceptAllTrackedChanges", "", 0, ())
        store(document, target, FilterName="Text (encoded)", FilterOptions="UTF8,LF")
        notes = note_texts(document)
    finally:
        try:
            document.close(True)
        except Exception:
            pass
    if notes:
        with open(target, "a", encoding="utf-8") as out:
            out.write("\n" + "\n".join(notes) + "\n")


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    out, profile, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    os.makedirs(out, exist_ok=True)
    office = Office(profile)
    for path in sys.argv[4:]:
        name = os.path.basename(path)
        target, pdf = os.path.join(out, name + ".txt"), os.path.join(out, name + ".pdf")
        for made in (target, pdf):
            if os.path.exists(made):
                os.remove(made)

        def made_pdf():
            return "yes" if os.path.exists(pdf) and os.path.getsize(pdf) > 0 else "no"
        try:
            if not office.running():
                office.end()
                office.start()
        except Exception as error:
            print("%s\t%s\t%s" % (name, made_pdf(), error), flush=True)
            continue
        # A document that hangs LibreOffice: end it, which ends the call below with an error.
        timed_out = threading.Event()

        def stop(process=office.process):
            timed_out.set()
            process.kill()
        watchdog = threading.Timer(seconds, stop)
        watchdog.start()
        try:
            write_pdf_and_reference(office, path, pdf, target)
            status = "ok"
        except Exception as error:
            status = "timed out after %g s" % seconds if timed_out.is_set() else \
                (str(getattr(error, "Message", "") or error) or type(error).__name__).splitlines()[0]
            if os.path.exists(target):
                os.remove(target)
        finally:
            watchdog.cancel()
        print("%s\t%s\t%s" % (name, made_pdf(), status), flush=True)
    office.end()


if __name__ == "__main__":
    main()
