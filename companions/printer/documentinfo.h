#pragma once

#include <QByteArray>
#include <QJsonObject>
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

// The settings' document information with the Properties page's macros expanded: the
// document's own values are those the job PDF already carries (the engine writes the
// document's properties there), its file name the base name of documentPath.
DocumentInfo ExpandDocumentInfo(const DocumentInfo &settings, const DocumentInfo &job, const QString &documentPath);

// The Info object a PDF's trailer points to, from qpdf's JSON report of the trailer
// ("qpdf --json=2 --json-key=qpdf --json-object=trailer"): its object number and generation
// as --json-object takes them ("13,0"), empty when the trailer holds no such reference.
QString InfoObjectSelector(const QByteArray &trailerReport);

// The catalog (document root) a PDF's trailer points to, as InfoObjectSelector answers.
QString CatalogObjectSelector(const QByteArray &trailerReport);

// The document information a PDF holds, from qpdf's reports of its trailer and of its
// objects (objectsReport holds at least the Info object, when there is one).
DocumentInfo ReportedDocumentInfo(const QByteArray &trailerReport, const QByteArray &objectsReport);

// The objects of an update for "qpdf --update-from-json" (see QpdfUpdate) that set the
// non-empty entries of info and keep the other entries the PDF already has. trailerReport
// is qpdf's report of the trailer, objectsReport its report of the Info object (empty when
// there is none); without one the update adds a new Info object and points the trailer to
// it. Texts go in as qpdf's "u:" strings, which it writes as PDF text strings, so no text
// can ever be read as PDF syntax. Empty with the reason when the reports cannot be read.
QJsonObject DocumentInfoObjects(const DocumentInfo &info, const QByteArray &trailerReport,
                                const QByteArray &objectsReport, QString *error);

// Whether the PDF's catalog marks it as tagged: a structure tree (StructTreeRoot) or
// marked content (MarkInfo). objectsReport holds at least the catalog.
bool IsTaggedPdf(const QByteArray &trailerReport, const QByteArray &objectsReport);

// The objects of an update that leave the catalog without its structure tree and its
// MarkInfo, so that the PDF reads as an untagged one; empty when the catalog is not reported.
QJsonObject UntaggedCatalogObjects(const QByteArray &trailerReport, const QByteArray &objectsReport);

// The JSON that "qpdf --update-from-json" reads, for the objects of one or more updates.
QByteArray QpdfUpdate(const QJsonObject &objects);
