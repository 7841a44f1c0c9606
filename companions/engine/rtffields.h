#pragma once

#include <QByteArray>

// An RTF document whose fields that fetch something from outside it (INCLUDEPICTURE,
// INCLUDETEXT, IMPORT, LINK, DDE, DATABASE) lose their instruction, so that each shows only
// the result the document stored. LibreOffice's RTF import loads an INCLUDEPICTURE's file
// whatever its profile says. The instruction is read as the text it spells (escaped
// characters decoded, groups and control words left out), so that no spelling slips through;
// everything else stays byte for byte.
QByteArray WithoutOutsideFields(const QByteArray &rtf);
