#pragma once

#include "base/settings/basesettings.h"

// Pages-per-sheet layout, history lists of the document metadata and the program's own
// location.
class TAPPSettings final : public TBaseSettings {
    ORVALIS_PUBLISHED
public:
    TAPPSettings();
    ~TAPPSettings() override;

    qint32 PLayoutPageNum{};
    qint32 PLayoutPageOrder{};
    double PGutterSizeX{};
    double PGutterSizeY{};
    double PMarginLeft{};
    double PMarginRight{};
    double PMarginTop{};
    double PMarginBottom{};

    // History lists: lines separated by CR LF, newest first. Assigning a text adds it to
    // the history instead of replacing it.
    QString PPDFPropertyTitles() const { return m_titles; }
    void SetPPDFPropertyTitles(const QString &text);
    QString PPDFPropertySubjects() const { return m_subjects; }
    void SetPPDFPropertySubjects(const QString &text);
    QString PPDFPropertyAuthor() const { return m_authors; }
    void SetPPDFPropertyAuthor(const QString &text);
    QString PPDFPropertyKeywords() const { return m_keywords; }
    void SetPPDFPropertyKeywords(const QString &text);

    // Full path of the running program file unless a stored value replaced it.
    QString Applocation;

private:
    QString m_titles;
    QString m_subjects;
    QString m_authors;
    QString m_keywords;
};

// A history after `text` was assigned to it: the text first (an older entry equal to it,
// letter case ignored, removed), at most eight entries, no blank ones. A text of blanks
// only leaves the history unchanged.
QString AddToHistory(const QString &history, const QString &text);

extern TAPPSettings *AppSettings;
