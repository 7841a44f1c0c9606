#pragma once

#include <QString>

// The converter's folders inside the user's private temporary folder. Answered with a
// trailing "/"; empty when no private temporary folder can be had.

// The user's private temporary folder.
QString GetTempFolder();
// <temp>/VellConvertToPDF/: named in line 5 of "config.dat".
QString ConverterFolder();
// <temp>/VellConvertToPDF/doc/: emptied at every start.
QString DocumentFolder();

// Start-up preparation: creates the converter folder and its document folder (private to
// the user) and empties the document folder. Errors are ignored; answers the document
// folder.
QString PrepareConverterFolders();
