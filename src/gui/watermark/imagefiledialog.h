#pragma once

#include <QString>

class QWidget;

// Asks for a picture file in a Qt file dialog with a preview of the file under the cursor;
// the types offered are those Qt can read. Empty on Cancel.
QString ChooseImageFile(QWidget *parent);
