/*
 * Strips every character but the ASCII digits 0 to 9 from a line edit after each change, and says
 * so in its tool tip.
 */
#include "gui/options/digitsonly.h"

#include <QLabel>
#include <QLineEdit>

void KeepDigitsOnly(QLineEdit *edit, const QLabel *hint)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, hint](const QString &text) {
        QString digits;
        for (QChar c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        if (digits == text) {
            edit->setToolTip(QString());
            return;
        }
        // setText runs this handler again with digits only, and that second run clears the tool
        // tip, so the tip has to be set after it; "12a3" becomes "123" with the hint shown.
        edit->setText(digits);
        edit->setToolTip(hint ? hint->text() : QStringLiteral("This character is not allowed"));
    });
}
