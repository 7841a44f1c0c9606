/*
 * Maps a structure element's standard type name to the role the book builds from it, and tests
 * whether a text holds anything a reader would see. The role table is built once, on the first
 * call, and every later lookup shares it.
 */
#include "structureroles.h"

#include <QHash>

Role RoleOf(const QString &type)
{
    // Names match exactly and case-sensitively, so "h1", or a custom name that was never resolved
    // to a standard one, falls through to Grouping. Artifact is the one type mapped to Skip, and
    // both Figure and Formula become pictures.
    static const QHash<QString, Role> roles{
        {"Document", Role::Grouping}, {"DocumentFragment", Role::Grouping}, {"Part", Role::Grouping}, {"Art", Role::Grouping},
        {"Sect", Role::Grouping}, {"Div", Role::Grouping}, {"NonStruct", Role::Grouping}, {"Private", Role::Grouping},
        {"Aside", Role::Grouping}, {"Index", Role::Grouping}, {"TOC", Role::Grouping}, {"LBody", Role::Grouping},
        {"H", Role::Heading}, {"H1", Role::Heading}, {"H2", Role::Heading}, {"H3", Role::Heading}, {"H4", Role::Heading},
        {"H5", Role::Heading}, {"H6", Role::Heading}, {"Title", Role::Heading},
        {"P", Role::Paragraph}, {"TOCI", Role::Paragraph}, {"BibEntry", Role::Paragraph}, {"WT", Role::Paragraph}, {"WP", Role::Paragraph},
        {"Caption", Role::Caption},
        {"Span", Role::Inline}, {"Quote", Role::Inline}, {"Code", Role::Inline}, {"Link", Role::Inline}, {"Reference", Role::Inline},
        {"Annot", Role::Inline}, {"Em", Role::Inline}, {"Strong", Role::Inline}, {"Sub", Role::Inline}, {"Ruby", Role::Inline},
        {"RB", Role::Inline}, {"RT", Role::Inline}, {"RP", Role::Inline}, {"Warichu", Role::Inline}, {"Form", Role::Inline},
        {"L", Role::List}, {"LI", Role::ListItem}, {"Lbl", Role::Label},
        {"Table", Role::Table}, {"THead", Role::TableSection}, {"TBody", Role::TableSection}, {"TFoot", Role::TableSection},
        {"TR", Role::TableRow}, {"TH", Role::TableCell}, {"TD", Role::TableCell},
        {"Figure", Role::Figure}, {"Formula", Role::Figure},
        {"Note", Role::Note}, {"FENote", Role::Note},
        {"BlockQuote", Role::Quote},
        {"Artifact", Role::Skip},
    };
    return roles.value(type, Role::Grouping);
}

bool HasVisibleText(const QString &text)
{
    // Every character QChar does not call space counts as visible. A text of only blanks, tabs or
    // line breaks gives false, and so does an empty text.
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}
