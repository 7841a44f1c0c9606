#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text comparison for rendered documents: both sides become sequences of lower-case words
// (letters and digits), so line breaks, hyphen-free layout and typographic quotes in a PDF
// do not count as differences.
QStringList NormalisedWords(const QString &text);

// Similarity of two word sequences: 2 x (longest common subsequence) / (total words), as
// difflib's ratio; 1 for two empty sequences.
double SimilarityRatio(const QStringList &a, const QStringList &b);

// The share of the expected words found, in order, in the actual ones (1 when nothing is
// expected): a rendered page may add list bullets or footnote numbers.
double Coverage(const QStringList &expected, const QStringList &actual);

// The text of a DOCX as its XML holds it: the runs' text of the body, then the footnotes.
QString DocxText(const QString &docx);

// The text of a Windows Write file: the bytes from 128 up to the end-of-text offset that
// the header keeps at byte 14, in Windows-1252.
QString WriteFileText(const QByteArray &bytes);

// The words of an ePub's reading order (its spine), navigation documents left out, and
// the marks that lead to a note and back (the book's note numbers) left out.
QString EpubText(const QString &epub);

// The first Dublin Core element of that name ("title", "language", "creator") in an ePub's
// package document.
QString EpubMetadata(const QString &epub, const QString &element);
