#pragma once

#include <QString>

class QWidget;

// Localises one form from the language file: the "Font" section adjusts the form's font and
// layout direction, and the section named like the form (its objectName) sets properties of
// the form and its components, one entry per "component.property=value".
//
// A component is found by objectName among the form's descendants (case-insensitively);
// an empty component part or the form's own name stands for the form. Property names are
// Qt property names; the names the language file format grew up with are understood as
// well, for the matching property of each kind of widget:
//   Caption   window title of the form or a top-level window, text of buttons, labels and
//             actions, title of group boxes and menus, tab text of a QTabWidget page;
//   Hint      tool tip;
//   Text      text (plain text of text edits);
//   Items     entries of a combo box or list widget, nodes of a tree widget;
//   Lines     lines of a text edit;
//   Columns   column titles of a tree, table or other item view (part i, column i);
//   TreeNodes nodes of a tree widget, counted in tree order from the top.
// Lists are split at "||" (double quotes quote, backslash escapes). In a single text "||"
// becomes a line break ("\n", the line end Qt widgets show).
//
// Integer properties take the value as a number; a value that is not a number is skipped
// and the remaining entries still apply. Titles beyond the last column, unknown components
// and unknown properties are ignored. Other property kinds are left alone.
//
// Qt fonts have no character set: the looked-up value of the "CharSet" key is kept as the
// dynamic property "charSet" on the form and every widget below it.
void ApplyLanguage(QWidget *form, const QString &file);
