#pragma once

#include <QByteArray>
#include <QString>

// The document information the printed PDF carries, from the user's "Properties" key.
struct DocumentInfo {
    QString title;
    QString subject;
    QString author;
    QString keywords;

    bool isEmpty() const { return title.isEmpty() && subject.isEmpty() && author.isEmpty() && keywords.isEmpty(); }
};

DocumentInfo LoadDocumentInfo();

// The Info object a PDF's trailer points to, from qpdf's JSON report of the trailer
// ("qpdf --json=2 --json-key=qpdf --json-object=trailer"): its object number and generation
// as --json-object takes them ("13,0"), empty when the trailer holds no such reference.
QString InfoObjectSelector(const QByteArray &trailerReport);

// The JSON for "qpdf --update-from-json" that sets the non-empty entries of info and keeps
// the other entries the PDF already has. trailerReport is qpdf's report of the trailer,
// infoReport its report of the Info object (empty when there is none); without one the
// update adds a new Info object and points the trailer to it. Texts go in as qpdf's "u:"
// strings, which it writes as PDF text strings, so no text can ever be read as PDF syntax.
// Empty with the reason when the reports cannot be read.
QByteArray DocumentInfoUpdate(const DocumentInfo &info, const QByteArray &trailerReport,
                              const QByteArray &infoReport, QString *error);
