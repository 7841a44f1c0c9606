#!/usr/bin/env python3
"""The totals of a bench/corpus_bench.sh run, from its table (corpus.tsv).

Documents and books made, failures grouped by exit code and reason, seconds in all, books with
epubcheck errors or warnings, the similarity of the books' words to their reference texts in
bands (all books, and those of documents longer than LONG_DOCUMENT words), the ten worst, and
the documents LibreOffice converts to PDF but that gave no book.
Usage: bench/corpus_summary.py CORPUS.tsv
"""
import collections
import csv
import sys

# Below this many reference words a few missing or extra words move the similarity a lot, so
# the longer documents get a distribution of their own.
LONG_DOCUMENT = 100

# Lower bounds of the similarity bands, best first; "= 1.0" is the exact match.
BANDS = [("= 1.0", 1.0), (">= 0.98", 0.98), (">= 0.9", 0.9), (">= 0.5", 0.5), ("< 0.5", 0.0)]

WORST = 10


def band_counts(values):
    counts = collections.OrderedDict((label, 0) for label, _ in BANDS)
    for value in values:
        counts[next(label for label, bound in BANDS if value >= bound)] += 1
    return ", ".join("%s: %d" % item for item in counts.items())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], encoding="utf-8", newline="") as table:
        rows = list(csv.DictReader(table, delimiter="\t", quoting=csv.QUOTE_NONE))
    books = [row for row in rows if row["result"] == "book"]
    failures = collections.Counter(row["result"] for row in rows if row["result"] != "book")
    print("documents: %d, books made: %d, no book: %d" % (len(rows), len(books), len(rows) - len(books)))
    for reason, count in failures.most_common():
        print("  %4d  %s" % (count, reason))
    print("seconds in all: %.0f (orvalis only)" % sum(float(row["seconds"]) for row in rows))

    checked = [row for row in books if row["epubcheck errors"] != "-"]
    with_errors = [row for row in checked if int(row["epubcheck errors"]) > 0]
    with_warnings = [row for row in checked if int(row["epubcheck warnings"]) > 0]
    print("epubcheck: %d books checked, %d with errors (%d errors), %d with warnings (%d warnings)" % (
        len(checked), len(with_errors), sum(int(row["epubcheck errors"]) for row in checked),
        len(with_warnings), sum(int(row["epubcheck warnings"]) for row in checked)))
    if len(checked) < len(books):
        print("  no epubcheck report for %d books" % (len(books) - len(checked)))

    compared = [row for row in books if row["similarity"] != "-"]
    long_ones = [row for row in compared if int(row["reference words"]) > LONG_DOCUMENT]
    print("similarity of the book's words to the reference: %d books compared" % len(compared))
    print("  all:               " + band_counts(float(row["similarity"]) for row in compared))
    print("  over %d words:     " % LONG_DOCUMENT + band_counts(float(row["similarity"]) for row in long_ones))
    bags = sum(1 for row in compared if row["method"] == "bag")
    if bags:
        print("  %d compared as bags of words (too long for the sequence)" % bags)
    if len(compared) < len(books):
        print("  no reference text for %d books" % (len(books) - len(compared)))
    print("  the %d worst:" % WORST)
    for row in sorted(compared, key=lambda row: float(row["similarity"]))[:WORST]:
        print("    %s  %s (%s reference words, %s in the book)" % (
            row["similarity"], row["document"], row["reference words"], row["book words"]))

    missed = [row for row in rows if row["result"] != "book" and row["libreoffice pdf"] == "yes"]
    print("LibreOffice converts %d of %d documents to PDF" % (
        sum(1 for row in rows if row["libreoffice pdf"] == "yes"), len(rows)))
    print("documents LibreOffice converts but we made no book for: %d" % len(missed))
    for row in missed:
        print("    %s  %s" % (row["document"], row["result"]))


if __name__ == "__main__":
    main()
