#pragma once

class QLabel;
class QLineEdit;

// Fields that only take digits: other characters are removed as they arrive, and the edit's
// tool tip then says so with the hint label's text (the language file sets it).
void KeepDigitsOnly(QLineEdit *edit, const QLabel *hint);
