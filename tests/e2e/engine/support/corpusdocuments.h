#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The documents of the test corpus (tests/corpus) and the words each must keep.
struct CorpusDocument {
    enum class Expected {
        TextFile,  // the corpus's .txt beside it holds the text
        DocxXml,   // the words of the DOCX's own XML: its runs, then its footnotes
        WriteFile, // the text bytes of the Write file
    };

    QString path;     // relative to the corpus folder
    Expected expected;
    QString textFile; // for TextFile, relative to the corpus folder
    bool empty = false; // an empty document: no content at all, so no book is made of it

    // A name for test listings: letters, digits and "_" ("textract_doc_raw_text_doc").
    QString testName() const;
};

// Every document of the corpus.
const QList<CorpusDocument> &CorpusDocuments();

// The document's words as the corpus says it holds them (NormalisedWords).
QStringList ExpectedCorpusWords(const CorpusDocument &document, const QString &corpusFolder);
