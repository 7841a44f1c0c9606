#pragma once

#include <QString>

// What "orvalis --help" prints: "Command line.txt" from the program folder, which says how
// to start Orvalis and what each exit code means; a short synopsis when it cannot be read.
QString UsageText();
