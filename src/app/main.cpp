#include <QApplication>
#include <QLabel>

// Start-up: the main window arrives with the application frame; until then the program
// opens an empty window with its caption.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvalis");
    QLabel window("Orvalis");
    window.setWindowTitle("Orvalis");
    window.resize(808, 511);
    window.show();
    return app.exec();
}
