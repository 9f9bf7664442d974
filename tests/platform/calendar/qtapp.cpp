// Widgets need an application object; one is made before the first test and lives until the last.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtApplication : public ::testing::Environment
{
public:
    void SetUp() override { m_app = new QApplication(m_argc, m_argv); }
    void TearDown() override { delete m_app; }

private:
    int m_argc = 1;
    char m_name[16] = "calendar-tests";
    char *m_argv[2] = {m_name, nullptr};
    QApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const g_app = ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
