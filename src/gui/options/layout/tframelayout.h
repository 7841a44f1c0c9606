#pragma once

#include <QImage>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct TLayoutPreviewValues;

// The "Page Layout" page: pages per sheet, their order, the gutters between them and the
// sheet margins (inches), with a picture of the sheet. Its values live in AppSettings.
class TframeLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 221;
    static constexpr int PreviewHeight = 247;

    explicit TframeLayout(QWidget *parent = nullptr);

    // From AppSettings: called when the options dialog is created and every time it shows.
    void LoadFromSettings();
    // Into AppSettings, then saves it; false, with the reason, when the save failed.
    bool SaveToSettings(QString *error = nullptr);

    void RedrawPreview();
    void UpdateEnabledStates();

    // The values as the edits hold them: not a number counts 0 (1 for pages per sheet).
    TLayoutPreviewValues Values() const;
    const QImage &PreviewImage() const { return m_preview; }

private:
    QLineEdit *numberEdit(const QString &name);

    QComboBox *m_pageNum = nullptr;
    QLineEdit *m_gutterX = nullptr;
    QLineEdit *m_gutterY = nullptr;
    QRadioButton *m_horizontal = nullptr;
    QRadioButton *m_vertical = nullptr;
    QLineEdit *m_marginTop = nullptr;
    QLineEdit *m_marginLeft = nullptr;
    QLineEdit *m_marginRight = nullptr;
    QLineEdit *m_marginBottom = nullptr;
    QPushButton *m_reset = nullptr;
    QGroupBox *m_marginGroup = nullptr;
    QList<QWidget *> m_gutterControls;
    QLabel *m_picture = nullptr;
    QImage m_preview;
};

// A number as a layout edit shows it: shortest general form, the locale's decimal separator.
QString LayoutNumberText(double value);
// An edit's text as a number: the locale's separator or "."; 0 when it is not a number.
double LayoutNumberValue(const QString &text);
