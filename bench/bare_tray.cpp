// The yardstick of the start-up benchmark: the least a Qt program does to put an icon in the tray.
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap figure(16, 16);
    figure.fill(Qt::darkBlue);
    QSystemTrayIcon icon{QIcon(figure)};
    icon.show();
    return app.exec();
}
