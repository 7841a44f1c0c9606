#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The "Properties" print of a document: a page listing its file name and the properties
// LibreOffice keeps for it, in the order a word processor prints them.
using PropertyList = QList<QPair<QString, QString>>;

// The properties of a document stored as flat OpenDocument text (its office:meta part).
// sourcePath names the user's file, for the file name and folder lines.
PropertyList ReadDocumentProperties(const QByteArray &flatOdt, const QString &sourcePath);

// A flat OpenDocument text with one "Name: value" line per property.
QByteArray PropertiesPageDocument(const PropertyList &properties);
