#!/usr/bin/env python3
"""How closely a book's words follow the reference text of its document, for bench/corpus_bench.sh.

The book's words: the body text of its XHTML content documents in spine order, as the package
document lists them, leaving out the navigation document, the page numbers that page-break
markers carry and the labels of the links from a note back to its reference.

Both sides are normalised the same way: Unicode NFKC, lower case, punctuation and format
characters (soft hyphens, zero-width blanks) become blanks, split on white space, and every
Chinese, Japanese or Korean character counts as a word of its own since such text has no blanks.

Similarity: 2 * matching words / (words of the reference + words of the book), the matching
words found by difflib's SequenceMatcher over the two word sequences, so order counts. Above
SEQUENCE_LIMIT words, or with --bag, the two are compared as bags of words instead (order no
longer counts) and the method says so.

Prints "similarity<TAB>reference words<TAB>book words<TAB>method" with method "sequence" or "bag".
Usage: bench/corpus_similarity.py [--bag] REFERENCE.txt BOOK.epub
"""
import collections
import difflib
import html.parser
import posixpath
import re
import sys
import unicodedata
import xml.etree.ElementTree as ElementTree
import zipfile

# SequenceMatcher's time grows faster than the length; beyond this many words on either side a
# document is compared as a bag of words so that one long document cannot hold up the run.
SEQUENCE_LIMIT = 100_000

# Letters of scripts written without blanks between words (CJK ideographs and their extensions,
# kana, Hangul syllables, CJK punctuation and full-width forms are already punctuation).
CJK = re.compile("([\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7af\uf900-\ufaff\U00020000-\U0003134f])")

# Elements whose start and end separate words; inline ones (spans, links, emphasis, superscript
# note references) join their text to the words around them, as on the page.
INLINE = {"a", "abbr", "b", "bdi", "bdo", "cite", "code", "data", "del", "dfn", "em", "font", "i", "ins",
          "kbd", "mark", "q", "s", "samp", "small", "span", "strong", "sub", "sup", "time", "u", "var"}


def words(text):
    text = unicodedata.normalize("NFKC", text).lower()
    text = "".join(" " if unicodedata.category(c)[0] == "P" or unicodedata.category(c) == "Cf" else c
                   for c in text)
    return CJK.sub(r" \1 ", text).split()


def leaves_out(attributes):
    """Page numbers of page-break markers and the labels of note backlinks are not the text."""
    values = dict(attributes)
    kinds = (values.get("epub:type") or "").split()
    roles = (values.get("role") or "").split()
    return "pagebreak" in kinds or "doc-pagebreak" in roles or "doc-backlink" in roles


class BodyText(html.parser.HTMLParser):
    """The text of an XHTML body, with blanks where blocks begin and end."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.open = []  # (tag, left out) of every open element
        self.in_body = False

    def skipping(self):
        return not self.in_body or any(left for _, left in self.open)

    def handle_starttag(self, tag, attributes):
        if tag == "body":
            self.in_body = True
        self.open.append((tag, leaves_out(attributes) or tag in ("script", "style")))
        if tag not in INLINE:
            self.parts.append(" ")

    def handle_startendtag(self, tag, attributes):
        if tag not in INLINE:
            self.parts.append(" ")

    def handle_endtag(self, tag):
        for index in range(len(self.open) - 1, -1, -1):
            if self.open[index][0] == tag:
                del self.open[index:]
                break
        if tag == "body":
            self.in_body = False
        if tag not in INLINE:
            self.parts.append(" ")

    def handle_data(self, data):
        if not self.skipping():
            self.parts.append(data)


def content_documents(book):
    """The XHTML documents of the spine in reading order, without the navigation document."""
    container = ElementTree.fromstring(book.read("META-INF/container.xml"))
    opf_path = next(e.get("full-path") for e in container.iter() if e.tag.endswith("rootfile"))
    package = ElementTree.fromstring(book.read(opf_path))
    manifest = {}
    for item in package.iter():
        if item.tag.endswith("}item"):
            manifest[item.get("id")] = item
    documents = []
    for itemref in package.iter():
        if not itemref.tag.endswith("}itemref"):
            continue
        item = manifest.get(itemref.get("idref"))
        if item is None or "nav" in (item.get("properties") or "").split():
            continue
        if "html" not in (item.get("media-type") or ""):
            continue
        documents.append(posixpath.normpath(posixpath.join(posixpath.dirname(opf_path), item.get("href"))))
    return documents


def book_words(path):
    with zipfile.ZipFile(path) as book:
        result = []
        for name in content_documents(book):
            parser = BodyText()
            parser.feed(book.read(name).decode("utf-8", errors="replace"))
            parser.close()
            result += words("".join(parser.parts))
        return result


def reference_words(path):
    with open(path, encoding="utf-8-sig", errors="replace") as text:
        return words(text.read())


def similarity(a, b, bag):
    if not a and not b:
        return 1.0
    if bag:
        common = collections.Counter(a) & collections.Counter(b)
        return 2 * sum(common.values()) / (len(a) + len(b))
    matcher = difflib.SequenceMatcher(None, a, b, autojunk=False)
    return 2 * sum(block.size for block in matcher.get_matching_blocks()) / (len(a) + len(b))


def main():
    arguments = sys.argv[1:]
    bag = "--bag" in arguments
    arguments = [a for a in arguments if a != "--bag"]
    if len(arguments) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    reference, book = reference_words(arguments[0]), book_words(arguments[1])
    bag = bag or max(len(reference), len(book)) > SEQUENCE_LIMIT
    print("%.4f\t%d\t%d\t%s" % (similarity(reference, book, bag), len(reference), len(book),
                                "bag" if bag else "sequence"))


if __name__ == "__main__":
    main()
