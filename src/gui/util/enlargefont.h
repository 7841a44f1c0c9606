#pragma once

class QWidget;

// Headings are drawn larger than the font they inherit, so they follow the language file's
// font size; a form file can only give a fixed size.
void EnlargeFont(QWidget *widget, double factor);
