// GoogleTest under a QCoreApplication, for code that waits in event loops. A test program that
// needs the private POP3 server (VELASTRIN_TEST_POP3 names the file with its address) exits
// with 77, "skipped", when that server is not running.
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

bool velastrinNeedsPop3Server();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (velastrinNeedsPop3Server()) {
        const QByteArray file = qgetenv("VELASTRIN_TEST_POP3");
        if (file.isEmpty() || !QFile::exists(QString::fromLocal8Bit(file))) {
            std::fprintf(stderr, "skipped: no private POP3 server (is dovecot installed?)\n");
            return 77;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
