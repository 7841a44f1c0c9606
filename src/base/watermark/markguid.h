#pragma once

#include <QString>

// A fresh GUID in registry form: "{" 8-4-4-4-12 upper-case hexadecimal digits "}",
// 38 characters. Empty when no random source is available.
QString NewMarkGuid();
