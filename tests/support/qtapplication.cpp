// Widget tests need one application object, made before the first test and kept until the last,
// the way the program makes it: the web engine's sandbox off only for root, the shared drawing
// context registered before the application exists and made by the first browser.
#include "platform/browser/engine.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <unistd.h>

namespace {

class QtApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        platform::browser::prepareEngine();
        m_app = new QApplication(m_argc, m_argv);
    }
    void TearDown() override { delete m_app; }

private:
    int m_argc = 1;
    char m_name[16] = "velastrin-test";
    char *m_argv[2] = {m_name, nullptr};
    QApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const g_app = ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
