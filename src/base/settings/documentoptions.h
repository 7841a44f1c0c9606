#pragma once

#include <QString>
#include <QtGlobal>

// The options of the produced document that the options dialog keeps in keys of their own
// beside the settings records, each written whole on "Ok" and read back when the dialog is
// created. Saving creates the key; loading a key that does not exist gives the defaults.

inline const QString DocumentPropertiesKey = QStringLiteral("Software\\Korvena\\Tessivo\\Properties");
inline const QString DocumentSecurityKey = QStringLiteral("Software\\Korvena\\Tessivo\\Security");
inline const QString PageNumberKey = QStringLiteral("Software\\Korvena\\Tessivo\\PageNumber");

// Document metadata ("Properties" key); a missing value reads as empty.
struct TDocumentProperties {
    QString Title;
    QString Subject;
    QString Author;
    QString Keywords;

    bool operator==(const TDocumentProperties &) const = default;
};

// Document security ("Security" key). The passwords are held in plain text here and stored
// scrambled; they are never written to any log.
struct TDocumentSecurity {
    bool Security = false;
    bool OpenDocument = false;
    QString OpenPassword;
    bool Permission = false;
    QString PermissionPassword;
    int PrintAllow = 0;   // 0 "None", 1 "Low Resolution", 2 "High Resolution"
    int ChangesAllow = 0; // list position, see ChangesAllowValue
    bool CopyContent = false;

    bool operator==(const TDocumentSecurity &) const = default;
};

// Page numbers ("PageNumber" key).
struct TPageNumberOptions {
    bool PageNumber = false;
    int PageBegin = 1;
    int PageEnd = 0; // 0: to the last page
    int Offset = 1;
    int Type = 1;    // 1 decimal, 2 upper-case Roman, 3 lower-case Roman
    int Postion = 4; // 3 left bottom, 4 middle bottom, 5 right bottom
    quint32 Color = 0;
    QString Prefix;
    QString FontName;
    int FontSize = 12;

    bool operator==(const TPageNumberOptions &) const = default;
};

// "ChangesAllow": the value stored for a list position (0 "None", 1 pages, 2 form fields,
// 3 comments and form fields, 4 "Any") and the position a stored value selects.
quint32 ChangesAllowValue(int listPosition);
int ChangesAllowPosition(quint32 storedValue);

// False, with the reason, when the hive cannot be written.
[[nodiscard]] bool SaveDocumentProperties(const TDocumentProperties &properties, QString *error = nullptr);
TDocumentProperties LoadDocumentProperties();

[[nodiscard]] bool SaveDocumentSecurity(const TDocumentSecurity &security, QString *error = nullptr);
TDocumentSecurity LoadDocumentSecurity();

[[nodiscard]] bool SavePageNumberOptions(const TPageNumberOptions &options, QString *error = nullptr);
// Reading stops at the first value that is missing or of another type: the values read
// until then are kept, the rest keep their defaults.
TPageNumberOptions LoadPageNumberOptions();
