// The floor of the memory benchmark: a plain Qt widget window of the main window's size, shown
// and left running, with nothing of the program in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(1600, 970);
    window.show();
    return QApplication::exec();
}
